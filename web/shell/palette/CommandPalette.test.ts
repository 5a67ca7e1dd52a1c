import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { giveDisplayedElementsABox } from '../overlay/jsdomLayout';
import { CommandPalette } from './CommandPalette';
import type { PaletteCommand } from './paletteFilter';

beforeEach(() => {
  giveDisplayedElementsABox();
  Element.prototype.scrollIntoView = () => {};
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function setup() {
  const order: string[] = [];
  const onClose = vi.fn(() => order.push('close'));
  const make = (id: string, section: string, libelle: string, raccourci?: string): PaletteCommand => ({
    id, section, libelle, raccourci, faire: () => order.push(id),
  });
  const commandes = [make('a', 'View', 'Reset view', 'R'), make('b', 'View', 'Focus', 'F'), make('c', 'App', 'Next theme')];
  render(createElement(CommandPalette, { commandes, onClose }));
  const active = () => document.querySelector('[data-actif="oui"] .palette-libelle')?.textContent ?? null;
  return { order, onClose, active, field: screen.getByRole('textbox', { name: 'Search commands' }) };
}

describe('CommandPalette', () => {
  it('opens focused, wraps with the arrows and resets the row when typing', async () => {
    const user = userEvent.setup();
    const { active, field } = setup();
    expect(document.activeElement).toBe(field);
    const seen = [active()];
    for (const key of ['{ArrowUp}', '{ArrowDown}', '{ArrowDown}']) {
      await user.keyboard(key);
      seen.push(active());
    }
    await user.type(field, 'e');
    seen.push(active());
    expect(seen).toEqual(['Reset view', 'Next theme', 'Reset view', 'Focus', 'Reset view']);
  });

  it('runs the command after closing', async () => {
    const user = userEvent.setup();
    const { order } = setup();
    await user.keyboard('{ArrowDown}{Enter}');
    expect(order).toEqual(['close', 'b']);
  });

  it('keeps open on Enter with an empty list and names the query', async () => {
    const user = userEvent.setup();
    const { order, field } = setup();
    await user.type(field, 'zzz{Enter}');
    expect([order, document.querySelector('.palette-vide')?.textContent]).toEqual([[], 'No command matches “zzz”.']);
  });

  it('keeps Escape from the window', async () => {
    const user = userEvent.setup();
    const outer = vi.fn();
    window.addEventListener('keydown', outer);
    const { onClose } = setup();
    await user.keyboard('{Escape}');
    window.removeEventListener('keydown', outer);
    expect([onClose.mock.calls.length, outer.mock.calls.length]).toEqual([1, 0]);
  });

  it('makes a row active on mouse movement only', () => {
    const { active } = setup();
    const row = screen.getByRole('button', { name: 'Next theme' });
    fireEvent.mouseEnter(row);
    const before = active();
    fireEvent.mouseMove(row);
    expect([before, active()]).toEqual(['Reset view', 'Next theme']);
  });

  it.each([
    { y: 20, closes: 0 },
    { y: 40, closes: 1 },
  ])('a veil press at y $y closes it $closes time(s)', ({ y, closes }) => {
    const { onClose } = setup();
    fireEvent.mouseDown(document.querySelector('.palette-voile')!, { clientY: y });
    fireEvent.mouseDown(screen.getByRole('dialog', { name: 'Commands' }), { clientY: 300 });
    expect(onClose).toHaveBeenCalledTimes(closes);
  });

  it('traps Tab inside the panel', async () => {
    const user = userEvent.setup();
    const { field } = setup();
    await user.tab({ shift: true });
    const last = document.activeElement?.textContent;
    await user.tab();
    expect([last, document.activeElement]).toEqual(['Next theme', field]);
  });
});
