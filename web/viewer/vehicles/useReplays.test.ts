import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { groupTracesIntoDives, type Trace } from '../../dives';
import { samples } from '../../dives/testing';
import { VehicleManager, type Vehicle } from '../../fleet';
import { FakeUdpLink } from '../../fleet/testing';
import { recordingScene } from '../testScene';
import { useReplays, type ReplaysInputs } from './useReplays';

// Track and dive replays over a real manager and a scene that records its calls.

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const T0 = Date.UTC(2026, 2, 5, 13, 0, 0);
const vehicle = (id: string, name: string, color: string): Vehicle =>
  ({ id, projectId: 'p', name, type: 'rov', modelAssetId: null, color, createdAt: '', updatedAt: '' }) as Vehicle;
const track = (id: string, vehicleId: string, startMs: number, name = 'Dive 01'): Trace =>
  ({ id, projectId: 'p', vehicleId, name, points: samples(startMs, 60), videoPath: null, videoOffsetMs: null, createdAt: new Date(startMs).toISOString() }) as Trace;

// Two dives: a fleet's (two tracks a minute apart) and a later one of Alpha alone.
const TRACKS = [track('t1', 'a', T0), track('t2', 'b', T0 + 60_000), track('t3', 'a', T0 + 6 * 3_600_000, 'Dive 02')];

function setup(over: Partial<ReplaysInputs> = {}) {
  const manager = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
  const vehicles = [vehicle('a', 'Alpha', '#ff0000'), vehicle('b', '', '#00ff00')];
  for (const v of vehicles) manager.addVehicle(v);
  const recorded = recordingScene();
  const inputs: ReplaysInputs = {
    scene: recorded.scene, manager, vehicles, selectedVehicleId: 'a', tracesProjet: TRACKS, dives: groupTracesIntoDives(TRACKS),
    primaryLayerId: 'terrain-1', afficher: vi.fn(), showVehicle: vi.fn(), dropDiveSelection: vi.fn(), ...over,
  };
  const hook = renderHook((props: ReplaysInputs) => useReplays(props), { initialProps: inputs });
  return { manager, recorded, inputs, hook, current: () => hook.result.current };
}

const withTracks = (inputs: ReplaysInputs, list: Trace[]) => ({ ...inputs, tracesProjet: list, dives: groupTracesIntoDives(list) });

describe('replaying a track on its vehicle', () => {
  it.each([
    ['receiving', 'Alpha', false, 'Alpha is live: stop its link to replay'],
    ['stale', ' ', false, 'This vehicle is live: stop its link to replay'],
    ['receiving', 'Alpha', true, 'Alpha is flown by the demo: replay on another vehicle'],
  ] as const)('refuses while the link is %s (name "%s", demo %s)', (status, name, demo, text) => {
    const { manager, inputs, hook, current } = setup();
    hook.rerender({ ...inputs, vehicles: [{ ...inputs.vehicles[0], name }, inputs.vehicles[1]] });
    const runtime = manager.getRuntime('a')!;
    vi.spyOn(runtime.telemetrySource, 'getConnectionStatus').mockReturnValue(status);
    vi.spyOn(runtime.telemetrySource, 'isDemo').mockReturnValue(demo);
    act(() => current().onLoadForReplay(TRACKS[0]));
    expect(inputs.afficher).toHaveBeenCalledWith(text);
    expect(runtime.replayingTraceId()).toBeNull();
  });

  it('replays on the selected vehicle and shows it, stops on request, and stops when its track is deleted', () => {
    const { manager, inputs, hook, current } = setup();
    const runtime = manager.getRuntime('a')!;
    act(() => current().onLoadForReplay(TRACKS[0]));
    expect(runtime.replayingTraceId()).toBe('t1');
    expect(runtime.drawnState()).not.toBeNull();
    expect(inputs.showVehicle).toHaveBeenCalledTimes(1);
    act(() => current().onStopReplay());
    expect(runtime.replayingTraceId()).toBeNull();

    act(() => current().onLoadForReplay(TRACKS[2]));
    hook.rerender(withTracks(inputs, [TRACKS[0], TRACKS[2]]));
    expect(runtime.replayingTraceId()).toBe('t3');
    hook.rerender(withTracks(inputs, [TRACKS[0]]));
    expect(runtime.replayingTraceId()).toBeNull();
  });
});

describe('replaying a dive as ghosts', () => {
  const ghosts = (recorded: ReturnType<typeof recordingScene>) => recorded.calls.filter((c) => c.name === 'setFantome');

  it('draws a ghost for each track and plays; the same dive again does nothing, another replaces it', () => {
    const { recorded, current } = setup();
    expect(current().friseH).toBe(0);
    act(() => current().startReplay('t1'));
    const first = current().rejeu!;
    expect(first.isPlaying()).toBe(true);
    expect(ghosts(recorded).map((c) => c.args[0])).toEqual(['fantome:t1', 'fantome:t2']);
    expect(ghosts(recorded).map((c) => c.args[1])).toMatchObject([
      { nom: 'Alpha · Dive 01', couleur: '#ff0000', type: 'rov', layerId: 'terrain-1' },
      { nom: 'Vehicle · Dive 01', couleur: '#00ff00', layerId: 'terrain-1' },
    ]);
    expect([current().rang, current().friseH]).toEqual([0, 92 + 12]);

    act(() => current().onRejouerPlongee(TRACKS[1]));
    expect(current().rejeu).toBe(first);
    expect(ghosts(recorded)).toHaveLength(2);

    const dispose = vi.spyOn(first, 'dispose');
    act(() => current().onRejouerPlongee(TRACKS[2]));
    expect(dispose).toHaveBeenCalled();
    expect(recorded.names().slice(-2)).toEqual(['effacerFantomes', 'setFantome']);
    expect(current().rejeu!.plongee.id).toBe('t3');
    expect(current().tracesRejouees().map((t) => t.id)).toEqual(['t3']);
  });

  it('makes the dive of a replayed track the window\'s selection, which starts it', () => {
    const chooseDive = vi.fn();
    const { current } = setup({ chooseDive });
    chooseDive.mockImplementation((id: string) => current().startReplay(id));
    act(() => current().onRejouerPlongee(TRACKS[1]));
    expect(chooseDive).toHaveBeenCalledWith('t1');
    expect(current().rejeu?.plongee.id).toBe('t1');
    act(() => current().onRejouerPlongee(track('lost', 'a', T0 + 48 * 3_600_000)));
    expect(chooseDive).toHaveBeenCalledTimes(1);
  });

  it('stops from its strip, dropping a dive selection, and when the last of its tracks is deleted', () => {
    const { recorded, inputs, hook, current } = setup();
    act(() => current().startReplay('t1'));
    act(() => current().arreterPlongee());
    expect(current().rejeu).toBeNull();
    expect(current().friseH).toBe(0);
    expect(recorded.names().at(-1)).toBe('effacerFantomes');
    expect(inputs.dropDiveSelection).toHaveBeenCalledTimes(1);

    act(() => current().startReplay('t1'));
    hook.rerender(withTracks(inputs, [TRACKS[1], TRACKS[2]]));
    expect(current().rejeu?.plongee.id).toBe('t1');
    hook.rerender(withTracks(inputs, [TRACKS[2]]));
    expect(current().rejeu).toBeNull();
    expect(inputs.dropDiveSelection).toHaveBeenCalledTimes(2);
  });

  it('stacks above a wave strip, and ends with the window', () => {
    const { recorded, hook, current } = setup({ waveStripShown: true });
    expect([current().rang, current().friseH]).toEqual([1, 104]);
    act(() => current().startReplay('t3'));
    expect(current().friseH).toBe(208);
    const dispose = vi.spyOn(current().rejeu!, 'dispose');
    hook.unmount();
    expect(dispose).toHaveBeenCalled();
    expect(recorded.names().at(-1)).toBe('effacerFantomes');
  });
});
