import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, Fragment, StrictMode, useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialog } from './ConfirmDialog';
import { EDITING_FIELD_ATTRIBUTE, ModalDialog, type ModalDialogProps } from './ModalDialog';
import { WizardFrame } from './WizardFrame';
import { giveDisplayedElementsABox } from './jsdomLayout';

beforeEach(giveDisplayedElementsABox);
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const el = createElement;
const dialog = (props: Partial<ModalDialogProps> & { children?: ReactNode }) =>
  el(ModalDialog, { title: 'Dialog', onClose: () => {}, ...props });

function focused(): string {
  const a = document.activeElement as HTMLElement;
  return a.getAttribute('aria-label') ?? a.textContent ?? a.tagName;
}

describe('ModalDialog', () => {
  it('focuses the first control of the body and gives the focus back on close', async () => {
    const user = userEvent.setup();
    function Host() {
      const [open, setOpen] = useState(false);
      return el(
        Fragment,
        null,
        el('button', { onClick: () => setOpen(true) }, 'Open'),
        open ? dialog({ onClose: () => setOpen(false), children: el('button', null, 'Inside') }) : null,
      );
    }
    render(el(StrictMode, null, el(Host)));
    await user.click(screen.getByRole('button', { name: 'Open' }));
    expect(focused()).toBe('Inside');
    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(focused()).toBe('Open');
  });

  it('cycles Tab and Shift+Tab inside the box, starting from the close button', async () => {
    const user = userEvent.setup();
    // The unreachable controls sit last, so the wrap from "Two" shows they are left out.
    render(dialog({ children: [el('button', { key: 1 }, 'One'), el('button', { key: 2 }, 'Two'),
      el('button', { key: 3, disabled: true }, 'Off'), el('button', { key: 4, style: { display: 'none' } }, 'Hidden'),
      el('div', { key: 5, inert: true }, el('button', null, 'Inert'))] }));
    const seen = [focused()];
    for (let i = 0; i < 3; i++) {
      await user.tab();
      seen.push(focused());
    }
    await user.tab({ shift: true });
    seen.push(focused());
    await user.tab({ shift: true });
    seen.push(focused());
    expect(seen).toEqual(['One', 'Two', 'Close', 'One', 'Close', 'Two']);
  });

  it('puts the focus on an empty box, then Tab reaches the close button and stays there', async () => {
    const user = userEvent.setup();
    render(dialog({ children: el('p', null, 'Nothing to press') }));
    expect(document.activeElement).toBe(screen.getByRole('dialog'));
    await user.tab();
    expect(focused()).toBe('Close');
    await user.tab();
    expect(focused()).toBe('Close');
  });

  it('answers only while it is the top-most layer', async () => {
    const user = userEvent.setup();
    const first = vi.fn();
    const second = vi.fn();
    render(el(Fragment, null, dialog({ title: 'First', onClose: first, children: el('button', null, 'A') }),
      dialog({ title: 'Second', onClose: second, children: [el('button', { key: 1 }, 'B'), el('button', { key: 2 }, 'C')] })));
    expect(focused()).toBe('B');
    await user.tab();
    await user.tab();
    await user.tab();
    expect(focused()).toBe('B');
    await user.keyboard('{Escape}');
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([0, 1]);
  });

  it('leaves Escape and Tab to a layer opened above it', () => {
    const onClose = vi.fn();
    render(dialog({ onClose, children: el('button', null, 'A') }));
    const list = document.createElement('ul');
    list.setAttribute('data-couche-surgie', '');
    list.tabIndex = 0;
    document.body.append(list);
    list.focus();
    fireEvent.keyDown(list, { key: 'Tab' });
    fireEvent.keyDown(list, { key: 'Escape' });
    expect([onClose.mock.calls.length, document.activeElement]).toEqual([0, list]);
    list.remove();
  });

  it('lets a field being edited keep Escape', () => {
    const onClose = vi.fn();
    render(dialog({ onClose, children: el('input', { 'aria-label': 'Depth', [EDITING_FIELD_ATTRIBUTE]: '' }) }));
    fireEvent.keyDown(screen.getByRole('textbox'), { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('ignores presses another handler has already taken', () => {
    const onClose = vi.fn();
    render(dialog({ onClose }));
    const taken = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    taken.preventDefault();
    window.dispatchEvent(taken);
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'below the title bar', y: 120, busy: false, closes: 1 },
    { name: 'at the title bar height', y: 40, busy: false, closes: 1 },
    { name: 'inside the title bar', y: 39, busy: false, closes: 0 },
    { name: 'while busy', y: 120, busy: true, closes: 0 },
  ])('a backdrop press $name closes it $closes time(s)', ({ y, busy, closes }) => {
    const onClose = vi.fn();
    render(dialog({ onClose, occupe: busy }));
    const backdrop = document.querySelector('.modal-backdrop')!;
    fireEvent.mouseDown(backdrop, { clientY: y });
    fireEvent.mouseDown(screen.getByRole('dialog'), { clientY: y });
    expect(onClose).toHaveBeenCalledTimes(closes);
  });

  it('reads the title bar height from --titlebar-h', () => {
    document.documentElement.style.setProperty('--titlebar-h', '64px');
    const onClose = vi.fn();
    render(dialog({ onClose }));
    fireEvent.mouseDown(document.querySelector('.modal-backdrop')!, { clientY: 50 });
    document.documentElement.style.removeProperty('--titlebar-h');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('when busy swallows Escape and disables its close button', () => {
    const onClose = vi.fn();
    const outer = vi.fn();
    window.addEventListener('keydown', outer);
    render(dialog({ onClose, occupe: true }));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    window.removeEventListener('keydown', outer);
    const dlg = screen.getByRole('dialog');
    expect([onClose.mock.calls.length, outer.mock.calls.length, dlg.getAttribute('aria-busy'),
      (screen.getByRole('button', { name: 'Close' }) as HTMLButtonElement).disabled]).toEqual([0, 0, 'true', true]);
  });

  it('sees the latest onClose and busy flag', () => {
    const a = vi.fn();
    const b = vi.fn();
    const view = render(dialog({ onClose: a, occupe: true }));
    view.rerender(dialog({ onClose: b, occupe: false }));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect([a.mock.calls.length, b.mock.calls.length]).toEqual([0, 1]);
  });

  it('marks the steps before, at and after the current one', () => {
    render(dialog({ etapes: ['File', 'Describe', 'Review'], etapeCourante: 1 }));
    const steps = [...document.querySelectorAll('.dlg-etape')].map((s) => [s.className, s.getAttribute('aria-current'),
      s.textContent]);
    expect(steps).toEqual([
      ['dlg-etape dlg-etape-faite', null, '1File'],
      ['dlg-etape dlg-etape-ici', 'step', '2Describe'],
      ['dlg-etape', null, '3Review'],
    ]);
  });

  it('renders its parts into the body, with a drag strip and a footer only when given', () => {
    const { container } = render(el('div', null, dialog({ taille: 'large' })));
    const backdrop = document.body.lastElementChild!;
    expect([container.querySelector('.modal'), backdrop.className, backdrop.firstElementChild?.className,
      backdrop.querySelector('.modal')?.className, backdrop.querySelector('.modal-pied'),
      backdrop.querySelector('.dlg-etapes')]).toEqual([null, 'modal-backdrop', 'modal-barre-titre', 'modal modal-large', null, null]);
  });
});

describe('ConfirmDialog', () => {
  it.each([
    { danger: true, confirm: 'wizard-button wizard-button-danger-plein' },
    { danger: false, confirm: 'wizard-button wizard-button-primary' },
  ])('with danger $danger focuses Cancel so Enter cancels', async ({ danger, confirm }) => {
    const user = userEvent.setup();
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(el(ConfirmDialog, { title: 'Delete site?', message: 'Gone for good.', danger, confirmLabel: 'Remove', onConfirm, onCancel }));
    expect(screen.getByRole('button', { name: 'Remove' }).className).toBe(confirm);
    expect(screen.getByRole('dialog', { name: 'Delete site?' }).className).toBe('modal modal-compacte');
    await user.keyboard('{Enter}');
    expect([onCancel.mock.calls.length, onConfirm.mock.calls.length]).toEqual([1, 0]);
    await user.click(screen.getByRole('button', { name: 'Remove' }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });
});

describe('WizardFrame', () => {
  it.each([
    { gauche: 'Cancel', droite: 'Import', footer: ['Cancel', 'Import'] },
    { gauche: undefined, droite: undefined, footer: null },
  ])('builds its footer from $gauche and $droite', ({ gauche, droite, footer }) => {
    render(el(WizardFrame, { titre: 'Import', onClose: () => {}, etapes: ['File', 'Review'], gauche, droite }, 'Body'));
    const pied = document.querySelector('.modal-pied');
    expect(pied && [pied.querySelector('.coq-pied-gauche')!.textContent, pied.querySelector('.coq-pied-droite')!.textContent]).toEqual(footer);
    expect(document.querySelector('.modal-body > .coq-corps')?.textContent).toBe('Body');
  });
});

