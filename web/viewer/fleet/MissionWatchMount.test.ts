import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Vehicle, VehicleState } from '../../fleet';
import { createEnuProjector } from '../../geo';
import { loadDivePlan, saveDivePlan } from '../../simulation';
import { recordingScene, testMesh } from '../testScene';
import { MissionWatchMount, type MissionWatchMountProps } from './MissionWatchMount';
import type { MissionWatchState } from './useMissionWatch';
import { watchEntries } from './watchEntries';

const NOW = Date.UTC(2026, 5, 1, 10);
beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'Date'] });
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const vehicle = (id: string, type: Vehicle['type']): Vehicle => ({
  id, projectId: 'p1', name: id.toUpperCase(), type, modelAssetId: null, color: '#3b82f6', createdAt: '', updatedAt: '',
});
const stateOf = (vehicleId: string, over: Partial<VehicleState> = {}): VehicleState => ({
  vehicleId, timestamp: NOW, lat: 43, lon: 5, depth: 12, hasDepth: true, headingDeg: 90, pitchDeg: null, rollDeg: null, speedKn: 1, source: 'PVLM', ...over,
});
const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });

describe("the watch's entries", () => {
  it('takes the listed vehicles the scene shows, placed at their depth, with an altitude only over the terrain', () => {
    const states = new Map([
      ['rov', stateOf('rov', { depth: 12 })],
      ['ship', stateOf('ship', { depth: 0, lon: 5.001 })],
      ['unlisted', stateOf('unlisted')],
    ]);
    // The scene answers only the shown vehicles: "hidden" is left out there.
    const scene = recordingScene({ lireEtatsEngins: () => states }).scene;
    const vehicles = [vehicle('rov', 'rov'), vehicle('hidden', 'rov'), vehicle('ship', 'vessel')];
    const bare = watchEntries(scene, vehicles, projector, null);
    expect(bare.map((e) => [e.config.id, e.altitude])).toEqual([
      ['rov', null],
      ['ship', null],
    ]);
    expect(bare[0].y).toBeCloseTo(-12, 3);
    expect(bare[1].x).toBeCloseTo(81.5, 0);
    // The test grid's corner (0, 0) lies at -40 m (scene height), under the ROV at 12 m.
    const over = watchEntries(scene, vehicles, projector, testMesh.heightGrid);
    expect(over[0].altitude).toBeCloseTo(28, 3);
    expect(over[1].altitude).toBeNull();
  });
});

function watchState(over: Partial<MissionWatchState> = {}): MissionWatchState {
  return { voulue: true, presente: false, montree: false, setVoulue: vi.fn(), basculer: vi.fn(), onPresence: vi.fn(), ...over };
}

function mount(over: Partial<MissionWatchMountProps> = {}) {
  const states = new Map([
    ['ship', stateOf('ship')],
    ['rov', stateOf('rov')],
  ]);
  const props: MissionWatchMountProps = {
    projectId: 'p1',
    scene: recordingScene({ lireEtatsEngins: () => states }).scene,
    vehicles: [vehicle('ship', 'vessel'), vehicle('rov', 'rov')],
    selectedVehicleId: 'gone',
    onSelectedVehicleIdChange: vi.fn(),
    watch: watchState(),
    projector,
    heightGrid: null,
    pois: [{ id: 'poi-1', name: 'Wreck', latitude: 43.001, longitude: 5, elevation: -30 }],
    modelInstances: [],
    enregistrementDepuisMs: null,
    ...over,
  };
  return { props, view: render(createElement(MissionWatchMount, props)) };
}

describe('the mission watch in the window', () => {
  it('writes the chosen destination into the dive plan, keeping the rest of the plan', () => {
    saveDivePlan('p1', { ...loadDivePlan('p1'), destination: null, depart: { type: 'poi', id: 'start' } });
    mount();
    fireEvent.click(screen.getByRole('button', { name: /^—/ }));
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Wreck' }));
    expect(loadDivePlan('p1')).toMatchObject({ destination: { type: 'poi', id: 'poi-1' }, depart: { type: 'poi', id: 'start' } });
    expect(screen.getByText('Wreck', { selector: 'button' })).toBeTruthy();
    expect(screen.getByText('111 m · 000°')).toBeTruthy();
  });

  it('marks from the vehicle the marking rule picks, as a watch mark', () => {
    const marquerPoint = vi.fn(async () => undefined);
    mount({ marquerPoint });
    const pin = screen.getByRole('button', { name: 'Mark a point from ROV' });
    fireEvent.click(pin);
    fireEvent.click(screen.getByRole('menuitem', { name: /On the seabed below/ }));
    fireEvent.click(pin);
    fireEvent.click(screen.getByRole('menuitem', { name: /At the vehicle/ }));
    expect(marquerPoint.mock.calls).toEqual([
      [{ sorte: 'terrain', veille: true, vehicleId: 'rov' }],
      [{ sorte: 'absolute', veille: true, vehicleId: 'rov' }],
    ]);
  });

  it('shows no pin without a way to mark, and nothing while unwanted, without a projector or in the cockpit', () => {
    const { view, props } = mount();
    expect(screen.queryByRole('button', { name: /Mark a point/ })).toBeNull();
    expect(props.watch.onPresence).toHaveBeenLastCalledWith(true);
    for (const change of [{ watch: watchState({ voulue: false }) }, { projector: null }, { cockpit: true }]) {
      view.rerender(createElement(MissionWatchMount, { ...props, ...change }));
      expect(screen.queryByRole('region', { name: 'Mission watch' })).toBeNull();
      view.rerender(createElement(MissionWatchMount, props));
      expect(screen.getByRole('region', { name: 'Mission watch' })).toBeTruthy();
    }
    act(() => view.unmount());
    expect(props.watch.onPresence).toHaveBeenLastCalledWith(false);
  });
});
