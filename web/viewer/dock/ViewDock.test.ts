import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_LIGHTING } from '../lighting';
import { ViewDock, type ViewDockProps } from './ViewDock';

afterEach(cleanup);

const camera = () => ({ onCadrer: vi.fn(), onVueDessus: vi.fn(), onNordEnHaut: vi.fn(), onReinitialiser: vi.fn() });
const dock = (props: Partial<ViewDockProps> = {}) => render(createElement(ViewDock, { ...camera(), ...props }));
const titles = () => screen.getAllByRole('button').map((b) => [b.getAttribute('aria-label'), b.title]);

describe('ViewDock', () => {
  it('shows every button with its exact title once its handler exists', () => {
    const toggle = (actif: boolean) => ({ actif, onBasculer: () => {} });
    dock({
      mesure: toggle(false),
      pointDInteret: toggle(false),
      eclairage: DEFAULT_LIGHTING,
      onEclairage: () => {},
      realiste: toggle(false),
      colonne: toggle(false),
    });
    expect(titles()).toEqual([
      ['Fit terrain in view', 'Fit terrain in view'],
      ['Top view', 'Top view'],
      ['North up', 'North up'],
      ['Reset view', 'Reset view'],
      ['Measure', 'Measure  (M)'],
      ['Place a point of interest', 'Place a point of interest  (P)'],
      ['Lighting', 'Lighting'],
      ['Realistic view', 'Realistic view — water, lamps and depth colour'],
      ['Water column', 'Water column: vessel and vehicles by depth  (C)'],
    ]);
    const groups = within(screen.getByRole('group', { name: 'Quick tools' })).getAllByRole('group');
    expect(groups.map((g) => g.getAttribute('aria-label'))).toEqual(['Camera', 'Mark and measure', 'View']);
    expect(document.querySelectorAll('.dock-separateur')).toHaveLength(2);
    expect(screen.getByRole('button', { name: 'Water column' }).getAttribute('aria-controls')).toBe('water-column-panel');
    expect(['dock', 'dock-lighting', 'dock-realiste', 'dock-colonne'].every((g) => document.querySelector(`[data-guide="${g}"]`))).toBe(true);
  });

  it('leaves out the groups and buttons that have no handler', () => {
    dock();
    expect(titles().map(([label]) => label)).toEqual(['Fit terrain in view', 'Top view', 'North up', 'Reset view']);
    expect(document.querySelectorAll('.dock-separateur')).toHaveLength(0);
    expect(screen.queryByRole('group', { name: 'Mark and measure' })).toBeNull();
  });

  it.each([
    ['Measure', 'mesure'],
    ['Place a point of interest', 'pointDInteret'],
    ['Water column', 'colonne'],
  ] as const)('%s is pressed while on', (label, prop) => {
    const onBasculer = vi.fn();
    const view = dock({ [prop]: { actif: false, onBasculer } });
    expect(screen.getByRole('button', { name: label }).getAttribute('aria-pressed')).toBe('false');
    view.rerender(createElement(ViewDock, { ...camera(), [prop]: { actif: true, onBasculer } }));
    expect(screen.getByRole('button', { name: label }).getAttribute('aria-pressed')).toBe('true');
  });

  it('names the realistic view by what pressing it does', async () => {
    const onBasculer = vi.fn();
    const view = dock({ realiste: { actif: false, onBasculer } });
    await userEvent.setup().click(screen.getByRole('button', { name: 'Realistic view' }));
    expect(onBasculer).toHaveBeenCalledTimes(1);
    view.rerender(createElement(ViewDock, { ...camera(), realiste: { actif: true, onBasculer } }));
    const back = screen.getByRole('button', { name: 'Back to the map view' });
    expect([back.title, back.getAttribute('aria-pressed')]).toEqual(['Back to the map view', 'true']);
  });

  it('calls the camera moves', async () => {
    const moves = camera();
    render(createElement(ViewDock, moves));
    const user = userEvent.setup();
    for (const name of ['Fit terrain in view', 'Top view', 'North up', 'Reset view']) await user.click(screen.getByRole('button', { name }));
    expect([moves.onCadrer, moves.onVueDessus, moves.onNordEnHaut, moves.onReinitialiser].map((m) => m.mock.calls.length)).toEqual([1, 1, 1, 1]);
  });

  it('opens and closes the lighting popover, expanded while open', async () => {
    const onEclairage = vi.fn();
    dock({ eclairage: DEFAULT_LIGHTING, onEclairage });
    const user = userEvent.setup();
    const button = screen.getByRole('button', { name: 'Lighting' });
    expect(button.getAttribute('aria-expanded')).toBe('false');
    await user.click(button);
    expect(button.getAttribute('aria-expanded')).toBe('true');
    expect(screen.getByRole('dialog', { name: 'Lighting' })).toBeTruthy();
    await user.click(button);
    expect(screen.queryByRole('dialog', { name: 'Lighting' })).toBeNull();
  });
});
