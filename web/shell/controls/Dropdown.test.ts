import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, Fragment, StrictMode, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ModalDialog } from '../overlay/ModalDialog';
import { giveDisplayedElementsABox } from '../overlay/jsdomLayout';
import { Dropdown } from './Dropdown';

beforeEach(giveDisplayedElementsABox);
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const el = createElement;
const COLUMNS = ['Easting', 'Northing', 'Depth', 'Date', 'Ignore'];

function Held({ start = 'Depth', report = () => {} }: { start?: string; report?: (v: string) => void }) {
  const [value, setValue] = useState(start);
  return el(Dropdown<string>, {
    libelle: 'Column 3',
    options: COLUMNS.map((c) => ({ valeur: c, libelle: c })),
    valeur: value,
    texte: value,
    eteint: value === 'Ignore',
    onChoisir: (v: string) => {
      report(v);
      setValue(v);
    },
  });
}

const button = () => screen.getByRole('button', { name: /^Column 3: / });
const focused = () => document.activeElement?.textContent;
const listbox = () => screen.queryByRole('listbox', { name: 'Column 3' });

function renderHeld(props: Parameters<typeof Held>[0] = {}) {
  render(el(StrictMode, null, el(Fragment, null, el(Held, props), el('input', { 'aria-label': 'Elsewhere' }))));
}

describe('Dropdown', () => {
  it('opens on click into the body as an overlay layer, with the selected option active', async () => {
    const user = userEvent.setup();
    renderHeld();
    expect([button().getAttribute('aria-label'), button().getAttribute('aria-haspopup'), button().getAttribute('aria-expanded')])
      .toEqual(['Column 3: Depth', 'listbox', 'false']);
    await user.click(button());
    const layer = document.querySelector('.coq-menu')!;
    expect([layer.parentElement, layer.getAttribute('data-couche-surgie'), button().getAttribute('aria-expanded')])
      .toEqual([document.body, '', 'true']);
    expect(screen.getAllByRole('option').map((o) => `${o.textContent}:${o.tabIndex}:${o.getAttribute('aria-selected')}`))
      .toEqual(['Easting:-1:false', 'Northing:-1:false', 'Depth:0:true', 'Date:-1:false', 'Ignore:-1:false']);
    expect([focused(), layer.querySelectorAll('.coq-menu-coche').length]).toEqual(['Depth', 1]);
    await user.click(button());
    expect(listbox()).toBeNull();
  });

  it.each(['{ArrowDown}', '{ArrowUp}'])('%s on the closed button opens it and stays there', async (key) => {
    const user = userEvent.setup();
    const outer = vi.fn();
    render(el('div', { onKeyDown: outer }, el(Held)));
    button().focus();
    await user.keyboard(key);
    expect([listbox() !== null, focused(), outer.mock.calls.length]).toEqual([true, 'Depth', 0]);
  });

  it('opens on the first option when nothing is selected', async () => {
    const user = userEvent.setup();
    renderHeld({ start: 'Speed' });
    await user.click(button());
    expect(focused()).toBe('Easting');
  });

  it.each([
    { name: 'Enter', keys: '{ArrowDown}{Enter}', want: 'Date' },
    { name: 'Space', keys: '{ArrowUp}{ArrowUp} ', want: 'Easting' },
    { name: 'type-ahead then Enter', keys: 'no{Enter}', want: 'Northing' },
    { name: 'End then Enter', keys: '{End}{Enter}', want: 'Ignore' },
  ])('chooses by $name, closes and gives the focus back to the button', async ({ keys, want }) => {
    const user = userEvent.setup();
    const report = vi.fn();
    renderHeld({ report });
    button().focus();
    await user.keyboard('{ArrowDown}');
    await user.keyboard(keys);
    expect([report.mock.calls, listbox(), document.activeElement]).toEqual([[[want]], null, button()]);
    expect(button().getAttribute('aria-label')).toBe(`Column 3: ${want}`);
  });

  it('chooses by click', async () => {
    const user = userEvent.setup();
    const report = vi.fn();
    renderHeld({ report });
    await user.click(button());
    await user.click(screen.getByRole('option', { name: 'Ignore' }));
    expect([report.mock.calls, listbox(), document.activeElement, button().classList.contains('coq-role-eteint')])
      .toEqual([[['Ignore']], null, button(), true]);
  });

  it('steps through the options that begin with a letter pressed again', async () => {
    const user = userEvent.setup();
    renderHeld({ start: 'Easting' });
    await user.click(button());
    const seen: (string | null | undefined)[] = [];
    for (const key of ['d', 'd', 'd']) {
      await user.keyboard(key);
      seen.push(focused());
    }
    expect(seen).toEqual(['Depth', 'Date', 'Depth']);
  });

  it('Tab closes it and leaves the focus on the button', async () => {
    const user = userEvent.setup();
    renderHeld();
    await user.click(button());
    await user.tab();
    expect([listbox(), document.activeElement]).toEqual([null, button()]);
  });

  it('a press outside closes it without taking the focus back', async () => {
    const user = userEvent.setup();
    renderHeld();
    await user.click(button());
    await user.click(screen.getByRole('textbox', { name: 'Elsewhere' }));
    expect([listbox(), focused() === '' && document.activeElement?.tagName]).toEqual([null, 'INPUT']);
  });

  it.each([
    { name: 'a scroll behind it', act: () => fireEvent.scroll(window), closes: true },
    { name: 'a window resize', act: () => fireEvent(window, new Event('resize')), closes: true },
    { name: 'a scroll inside the list', act: () => fireEvent.scroll(screen.getByRole('listbox')), closes: false },
  ])('$name closes it: $closes', async ({ act, closes }) => {
    const user = userEvent.setup();
    renderHeld();
    await user.click(button());
    act();
    expect(listbox() === null).toBe(closes);
  });

  it('Escape closes the list only, not the dialog around it; the next Escape closes the dialog', async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    render(el(ModalDialog, { title: 'Columns', onClose }, el(Held)));
    await user.click(button());
    await user.keyboard('{Escape}');
    expect([listbox(), onClose.mock.calls.length, document.activeElement]).toEqual([null, 0, button()]);
    await user.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('inside a dialog, Enter chooses and Tab closes without the dialog taking them', async () => {
    const user = userEvent.setup();
    const report = vi.fn();
    render(el(ModalDialog, { title: 'Columns', onClose: () => {} }, el(Held, { report }), el('button', null, 'After')));
    await user.click(button());
    await user.keyboard('{ArrowDown}{Enter}');
    await user.click(button());
    await user.tab();
    expect([report.mock.calls, listbox(), document.activeElement]).toEqual([[['Date']], null, button()]);
  });

  it('is placed above a button near the bottom of the window', async () => {
    const user = userEvent.setup();
    renderHeld();
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      if (this.classList.contains('coq-role')) return new DOMRect(40, window.innerHeight - 30, 120, 26);
      if (this.classList.contains('coq-menu')) return new DOMRect(-10000, 0, 200, 170);
      return new DOMRect();
    });
    await user.click(button());
    const style = (document.querySelector('.coq-menu') as HTMLElement).style;
    expect([style.left, style.top, style.visibility]).toEqual(['40px', `${window.innerHeight - 30 - 4 - 170}px`, '']);
  });
});
