import { act, cleanup, renderHook } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../../data';
import { RelativeNavigationEngine, VehicleManager, type RelativePosition, type Vehicle, type VehicleState } from '../../fleet';
import { FakeUdpLink } from '../../fleet/testing';
import { recordingScene } from '../testScene';
import { useWindowRelativeNavigation } from './useWindowRelativeNavigation';

const rows = vi.hoisted(() => ({ centre: { center_lat: null as number | null, center_lon: null as number | null } }));
vi.mock('../../data', async (original) => ({
  ...(await original<typeof import('../../data')>()),
  dbSelectProject: vi.fn(async (id: string) => ({ id, ...rows.centre })),
}));

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  rows.centre = { center_lat: null, center_lon: null };
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const at = (vehicleId: string, lon: number): VehicleState => ({
  vehicleId, timestamp: Date.now(), positionTimestamp: Date.now(), lat: 43, lon, depth: 20, hasDepth: true, headingDeg: 0, pitchDeg: null, rollDeg: null, speedKn: null, source: 'demo',
});

function windowOf(project: Pick<ProjectRow, 'id' | 'center_lat' | 'center_lon'>) {
  const manager = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
  // A demonstration provider counts as receiving, so both positions are valid.
  manager.addVehicle({ id: 'a' }).telemetrySource.setDemoProvider(() => at('a', 5));
  manager.addVehicle({ id: 'b' }).telemetrySource.setDemoProvider(() => at('b', 5.001));
  const vehicles = [{ id: 'a', type: 'rov' }, { id: 'b', type: 'rov' }] as Vehicle[];
  const recorded = recordingScene();
  const hook = renderHook(({ terrains }: { terrains: string[] }) => useWindowRelativeNavigation({ project, scene: recorded.scene, manager, vehicles, terrains }), {
    wrapper: StrictMode,
    initialProps: { terrains: [] as string[] },
  });
  const called = (name: string) => recorded.calls.filter((c) => c.name === name).map((c) => c.args[0]);
  const lastPairs = () => called('setRelativeNavigationState').at(-1) as RelativePosition[];
  return { hook, called, lastPairs };
}

describe("the project window's relative navigation", () => {
  it('feeds the scene every tick from mount to unmount, engine and store gone with the window', async () => {
    const dispose = vi.spyOn(RelativeNavigationEngine.prototype, 'dispose');
    const { hook, called, lastPairs } = windowOf({ id: 'p1', center_lat: 43, center_lon: 5 });
    await act(async () => vi.advanceTimersByTimeAsync(1000));
    expect(lastPairs()[0]).toMatchObject({ a: 'a', b: 'b', validity: { horizontal: true } });
    expect(lastPairs()[0].horizontalRangeM).toBeCloseTo(81.3, 0);
    const ticks = called('setRelativeNavigationState').length;
    hook.unmount();
    // StrictMode's first mount and the real one.
    expect(dispose).toHaveBeenCalledTimes(2);
    await act(async () => vi.advanceTimersByTimeAsync(1000));
    expect(called('setRelativeNavigationState').length).toBe(ticks);
  });

  it('rebuilds the world projector when a terrain gives an empty project its centre', async () => {
    const { hook, called, lastPairs } = windowOf({ id: 'p1', center_lat: null, center_lon: null });
    await act(async () => vi.advanceTimersByTimeAsync(500));
    expect(new Set(called('setWorldProjector'))).toEqual(new Set([null]));
    expect(lastPairs()[0].validity.horizontal).toBe(false);
    rows.centre = { center_lat: 43, center_lon: 5 };
    hook.rerender({ terrains: ['first'] });
    // The row's answer first, then the ticks.
    await act(async () => vi.advanceTimersByTimeAsync(0));
    await act(async () => vi.advanceTimersByTimeAsync(500));
    const projector = called('setWorldProjector').at(-1) as { toEnu(lon: number, lat: number, e: number): { east: number } };
    expect(projector).not.toBeNull();
    expect(projector.toEnu(5, 43, 0).east).toBeCloseTo(0, 6);
    expect(lastPairs()[0].validity.horizontal).toBe(true);
    // The same centre read again changes nothing.
    const given = called('setWorldProjector').length;
    hook.rerender({ terrains: ['first', 'second'] });
    await act(async () => vi.advanceTimersByTimeAsync(500));
    expect(called('setWorldProjector').length).toBe(given);
  });
});
