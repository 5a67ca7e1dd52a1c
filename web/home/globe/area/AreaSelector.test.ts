import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../../../data';
import type { GlobeBounds, HomeGlobe } from '../../homeGlobe';
import { AreaSelector } from './AreaSelector';
import type { createProjectFromGebco } from './createProjectFromGebco';

afterEach(cleanup);

const SMALL = { latMin: 29.94, latMax: 29.96, lonMin: -28.66, lonMax: -28.64 };
// About 150 × 150 km at the equator: each side under 200 km, the area over 20,000 km².
const WIDE = { latMin: 0, latMax: 150 / 111.32, lonMin: 0, lonMax: 150 / 111.32 };

function fakeGlobe() {
  let change: (b: GlobeBounds | null) => void = () => {};
  let trace: (t: boolean) => void = () => {};
  const globe = {
    enterAreaSelectionMode: vi.fn((c: typeof change, t: typeof trace) => {
      change = c;
      trace = t;
      c(null);
    }),
    exitAreaSelectionMode: vi.fn(),
    resetAreaSelection: vi.fn(() => change(null)),
    setAreaSelection: vi.fn((b: GlobeBounds) => change(b)),
    cadrerSelection: vi.fn(),
    lacherSelection: vi.fn(),
  };
  // A drag on the globe, as the globe reports it.
  const draw = (b: GlobeBounds) =>
    act(() => {
      trace(true);
      change(b);
      trace(false);
    });
  return { globe, manager: globe as unknown as HomeGlobe, draw };
}

function creation() {
  let finish!: (p: ProjectRow) => void;
  let fail!: (e: Error) => void;
  let phase!: (p: string) => void;
  const cancel = vi.fn();
  const create = vi.fn((_n: string, _d: string, _b: GlobeBounds, onPhase: (p: string) => void) => {
    phase = onPhase;
    onPhase('requesting GEBCO bathymetry');
    return { result: new Promise<ProjectRow>((resolve, reject) => ((finish = resolve), (fail = reject))), cancel };
  });
  return { create: create as unknown as typeof createProjectFromGebco, spy: create, cancel, finish: (p: ProjectRow) => finish(p), fail: (e: Error) => fail(e), phase: (p: string) => phase(p) };
}

const dock = () => screen.getByRole('button', { name: /Draw an area|Cancel/ });
const panel = () => screen.queryByRole('dialog', { name: 'New project from GEBCO' });
const createButton = () => screen.getByRole('button', { name: 'Create project' }) as HTMLButtonElement;

function show(c = creation(), onCreated = vi.fn()) {
  const g = fakeGlobe();
  render(createElement(AreaSelector, { manager: g.manager, onCreated, create: c.create }));
  return { ...g, c, onCreated, user: userEvent.setup() };
}

describe('AreaSelector', () => {
  it('is disabled until the globe exists', () => {
    render(createElement(AreaSelector, { manager: null }));
    expect((screen.getByRole('button', { name: 'Draw an area' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('offers coordinates while drawing and shows the panel when a drag ends', async () => {
    const { globe, draw, user } = show();
    await user.click(dock());
    expect(globe.enterAreaSelectionMode).toHaveBeenCalled();
    expect(screen.getByText(/Drag on the globe to draw an area, or/).textContent).toBe('Drag on the globe to draw an area, or enter coordinates. Esc cancels.');
    draw(SMALL);
    expect(panel()).not.toBeNull();
    expect(globe.cadrerSelection).toHaveBeenCalled();
    expect(panel()!.textContent).toContain('29.940° N – 29.960° N');
    expect(panel()!.textContent).toContain('GEBCO global bathymetry, downloaded for this area. Not for navigation.');
    expect(createButton().disabled).toBe(false);
  });

  it('keeps Create project off for a selection over the area limit and for an empty name', async () => {
    const { draw, user } = show();
    await user.click(dock());
    draw(WIDE);
    expect(panel()!.textContent).toMatch(/Too large: keep it under 20,000 km²/);
    expect(createButton().disabled).toBe(true);
    draw(SMALL);
    expect(createButton().disabled).toBe(false);
    await user.clear(screen.getByLabelText('Name'));
    await user.type(screen.getByLabelText('Name'), '   ');
    expect(createButton().disabled).toBe(true);
  });

  it('applies typed bounds on Enter, with the focus in North from the link', async () => {
    const { globe, user } = show();
    await user.click(dock());
    await user.click(screen.getByRole('button', { name: 'enter coordinates' }));
    expect(document.activeElement).toBe(screen.getByLabelText('North'));
    await user.type(screen.getByLabelText('North'), '10');
    await user.type(screen.getByLabelText('South'), '20');
    await user.type(screen.getByLabelText('West'), '1');
    await user.type(screen.getByLabelText('East'), '2');
    expect(panel()!.textContent).toContain('North must be greater than South.');
    await user.clear(screen.getByLabelText('South'));
    await user.type(screen.getByLabelText('South'), '9,5{Enter}');
    expect(globe.setAreaSelection).toHaveBeenCalledWith({ latMin: 9.5, latMax: 10, lonMin: 1, lonMax: 2 });
    expect((screen.getByLabelText('North') as HTMLInputElement).value).toBe('10.0000');
  });

  it('runs the creation with its phases and hands over the project', async () => {
    const { c, onCreated, globe, draw, user } = show();
    await user.click(dock());
    draw(SMALL);
    await user.click(createButton());
    expect(c.spy).toHaveBeenCalledWith('New ocean project', '', SMALL, expect.any(Function));
    expect(panel()!.textContent).toContain('Requesting GEBCO bathymetry…');
    act(() => c.phase('building terrain'));
    expect(panel()!.textContent).toContain('Building terrain…');
    await act(async () => c.finish({ id: 'p1' } as ProjectRow));
    expect(onCreated).toHaveBeenCalledWith({ id: 'p1' });
    expect(globe.exitAreaSelectionMode).toHaveBeenCalled();
    expect(panel()).toBeNull();
  });

  it('shows a failure with Retry, which runs again with the same bounds', async () => {
    const { c, draw, user } = show();
    await user.click(dock());
    draw(SMALL);
    await user.click(createButton());
    await act(async () => c.fail(new Error('GEBCO request timed out.')));
    expect(panel()!.textContent).toContain("Couldn't create the project: GEBCO request timed out.");
    await user.click(screen.getByRole('button', { name: 'Retry' }));
    expect(c.spy).toHaveBeenCalledTimes(2);
    expect(c.spy.mock.calls[1][2]).toEqual(SMALL);
  });

  it.each([
    ['in a text field: nothing', true, false, 'open'],
    ['with a modal dialog open: nothing', false, true, 'open'],
    ['otherwise: closes the tool', false, false, 'closed'],
  ])('Escape %s', async (_, inField, modal, expected) => {
    const { globe, draw, user } = show();
    await user.click(dock());
    draw(SMALL);
    const dialog = document.createElement('div');
    if (modal) {
      dialog.setAttribute('role', 'dialog');
      dialog.setAttribute('aria-modal', 'true');
      document.body.append(dialog);
    }
    if (inField) screen.getByLabelText('Name').focus();
    else (screen.getByRole('button', { name: 'Reset' }) as HTMLButtonElement).focus();
    await user.keyboard('{Escape}');
    dialog.remove();
    expect(panel() === null ? 'closed' : 'open').toBe(expected);
    if (expected === 'closed') {
      expect(globe.lacherSelection).toHaveBeenCalledWith({ revenir: true });
      expect(globe.exitAreaSelectionMode).toHaveBeenCalled();
      expect(document.activeElement).toBe(dock());
    }
  });

  it('Escape during a creation cancels it and ignores its late result', async () => {
    const { c, onCreated, draw, user } = show();
    await user.click(dock());
    draw(SMALL);
    await user.click(createButton());
    await user.keyboard('{Escape}');
    expect(c.cancel).toHaveBeenCalled();
    expect(createButton()).toBeTruthy();
    await act(async () => c.finish({ id: 'late' } as ProjectRow));
    expect(onCreated).not.toHaveBeenCalled();
    expect(panel()).not.toBeNull();
  });
});
