import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, Fragment, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { giveDisplayedElementsABox, treatFocusAsKeyboardFocus } from './jsdomLayout';
import { Popover, type PopoverFocus } from './Popover';

beforeEach(giveDisplayedElementsABox);
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const el = createElement;

function Host({ focus }: { focus?: PopoverFocus }) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  return el(
    Fragment,
    null,
    el('button', null, 'Before'),
    el('button', { onClick: (e: React.MouseEvent<HTMLButtonElement>) => setAnchor(anchor ? null : e.currentTarget) }, 'Colours'),
    el('button', null, 'After'),
    anchor
      ? el(
          Popover,
          { titre: 'Colour map', ancre: anchor, onClose: () => setAnchor(null), focusOuverture: focus },
          el('button', null, 'Viridis'),
          el('button', { 'aria-selected': 'true' }, 'Magma'),
          el('button', null, 'Gray'),
        )
      : null,
  );
}

const open = () => screen.queryByRole('dialog', { name: 'Colour map' }) !== null;
const name = () => (document.activeElement as HTMLElement).textContent;

describe('Popover', () => {
  it.each([
    { focus: 'clavier' as const, keyboard: true, lands: 'Magma' },
    { focus: 'clavier' as const, keyboard: false, lands: 'Colours' },
    { focus: 'jamais' as const, keyboard: true, lands: 'Colours' },
    { focus: 'toujours' as const, keyboard: false, lands: 'Magma' },
  ])('opening with focus mode $focus (keyboard $keyboard) leaves the focus on $lands', ({ focus, keyboard, lands }) => {
    if (keyboard) treatFocusAsKeyboardFocus();
    render(el(Host, { focus }));
    const anchor = screen.getByRole('button', { name: 'Colours' });
    anchor.focus();
    fireEvent.click(anchor);
    expect([open(), name()]).toEqual([true, lands]);
  });

  it('Tab from the anchor enters at the selected row; Tab past the last row closes it onto the anchor', async () => {
    const user = userEvent.setup();
    render(el(Host, { focus: 'jamais' }));
    await user.click(screen.getByRole('button', { name: 'Colours' }));
    const seen: Array<string | null> = [];
    for (let i = 0; i < 3; i++) {
      await user.tab();
      seen.push(name());
    }
    expect([seen, open()]).toEqual([['Magma', 'Gray', 'Colours'], false]);
  });

  it('Shift+Tab from the anchor is left to the browser and keeps it open', async () => {
    const user = userEvent.setup();
    render(el(Host, { focus: 'jamais' }));
    await user.click(screen.getByRole('button', { name: 'Colours' }));
    await user.tab({ shift: true });
    expect([name(), open()]).toEqual(['Before', true]);
  });

  it('Shift+Tab from the first row closes it onto the anchor', async () => {
    const user = userEvent.setup();
    render(el(Host, { focus: 'jamais' }));
    await user.click(screen.getByRole('button', { name: 'Colours' }));
    screen.getByRole('button', { name: 'Viridis' }).focus();
    await user.tab({ shift: true });
    expect([name(), open()]).toEqual(['Colours', false]);
  });

  it('Escape closes it and keeps the key from the window', async () => {
    const user = userEvent.setup();
    const outer = vi.fn();
    window.addEventListener('keydown', outer);
    render(el(Host, { focus: 'toujours' }));
    await user.click(screen.getByRole('button', { name: 'Colours' }));
    await user.keyboard('{Escape}');
    window.removeEventListener('keydown', outer);
    expect([open(), name(), outer.mock.calls.length]).toEqual([false, 'Colours', 0]);
  });

  it.each([
    { target: 'After', stays: false },
    { target: 'Gray', stays: true },
  ])('a press on $target keeps it open: $stays', async ({ target, stays }) => {
    render(el(Host, { focus: 'jamais' }));
    fireEvent.click(screen.getByRole('button', { name: 'Colours' }));
    fireEvent.mouseDown(screen.getByRole('button', { name: target }));
    expect(open()).toBe(stays);
  });
});
