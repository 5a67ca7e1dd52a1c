import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject } from '../../data';
import { nodeHost } from '../../data/testing';
import type { CameraConfig, Vehicle } from '../../fleet';
import { VehicleManager } from '../../fleet';
import { FakeUdpLink } from '../../fleet/testing';
import { recordingScene } from '../testScene';
import { cameraConfigFromSensor } from './cameraConfigFromSensor';
import { COVERAGE_FLUSH_MS, useCoverage, type CoverageInputs } from './useCoverage';
import { useVehicles } from './useVehicles';

// The window's camera coverage over a real manager, with the store's calls logged, held or failed.

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());

const gate = vi.hoisted(() => ({
  log: [] as string[],
  history: new Map<string, unknown[]>(),
  failHistory: null as string | null,
  failClear: null as string | null,
  failFlush: null as string | null,
}));
vi.mock('../../dives', async (original) => {
  const real = await original<typeof import('../../dives')>();
  return {
    ...real,
    listCoverageFootprints: async (_project: string, vehicleId: string) => {
      gate.log.push(`history ${vehicleId}`);
      if (gate.failHistory) throw new Error(gate.failHistory);
      return gate.history.get(vehicleId) ?? [];
    },
    nextCoverageSeq: async (_project: string, vehicleId: string) => {
      gate.log.push(`seq ${vehicleId}`);
      return 42;
    },
    flushCoverage: async (recorder: { drainPending: () => unknown[] }, _project: string, vehicleId: string, onFailure?: (m: string) => void) => {
      gate.log.push(`flush ${vehicleId}`);
      if (gate.failFlush) onFailure?.(gate.failFlush);
      else recorder.drainPending();
    },
    clearStoredCoverage: async (_recorder: unknown, _project: string, vehicleId: string) => {
      gate.log.push(`clear store ${vehicleId}`);
      if (gate.failClear) throw new Error(gate.failClear);
    },
  };
});

afterAll(() => nodeHost.reset());
beforeEach(() => Object.assign(gate, { log: [], history: new Map(), failHistory: null, failClear: null, failFlush: null }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const vehicle = (id: string, name: string): Vehicle =>
  ({ id, projectId: 'p', name, type: 'rov', modelAssetId: null, color: '#3b82f6', createdAt: '', updatedAt: '' }) as Vehicle;

function camera(vehicleId: string, over: Partial<CameraConfig> = {}): CameraConfig {
  return {
    id: `cam-${vehicleId}`, vehicleId, type: 'camera', name: 'Camera', enabled: true, focalLengthMm: 4.4, sensorWidthMm: 6.2, sensorHeightMm: 4.6,
    portType: 'flat', waterRefractiveIndex: 1.34, coverageVisible: true, fovConeVisible: false,
    mountTransform: { x: 0, y: -0.2, z: -0.4, headingDeg: 0, pitchDeg: -60, rollDeg: 0 }, ...over,
  };
}

function setup(ids: [string, string][] = [['a', 'Alpha'], ['b', 'Bravo']]) {
  const manager = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
  const vehicles = ids.map(([id, name]) => vehicle(id, name));
  for (const v of vehicles) manager.addVehicle(v);
  const recorded = recordingScene();
  const steps: (() => Promise<void>)[] = [];
  const inputs: CoverageInputs = {
    projectId: 'p', scene: recorded.scene, manager, vehicles, fleet: [], cameraConfigs: new Map(vehicles.map((v) => [v.id, camera(v.id)])),
    selectedVehicleId: vehicles[0].id, projector: () => null, sampleHeight: () => null, confirm: vi.fn(), afficher: vi.fn(),
    addLeaveStep: (step) => {
      steps.push(step);
      return () => void steps.splice(steps.indexOf(step), 1);
    },
  };
  const hook = renderHook((props: CoverageInputs) => useCoverage(props), { initialProps: inputs });
  return { manager, vehicles, recorded, inputs, hook, steps, current: () => hook.result.current };
}

/** Runs the confirmation's action at once. */
const agreeing = () => vi.fn((_t: string, _m: string, _l: string, faire: () => void) => faire());

describe('cameraConfigFromSensor', () => {
  it.each([
    ['absent', null, null],
    ['disabled', camera('a', { enabled: false }), null],
    [
      'enabled', camera('a', { fovConeVisible: true }),
      {
        optics: { focalLengthMm: 4.4, sensorWidthMm: 6.2, sensorHeightMm: 4.6, portType: 'flat', waterRefractiveIndex: 1.34 },
        mount: { x: 0, y: -0.2, z: -0.4, headingDeg: 0, pitchDeg: -60, rollDeg: 0 },
        fovConeVisible: true,
      },
    ],
  ])('reads an %s camera', (_label, config, expected) => {
    expect(cameraConfigFromSensor(config)).toEqual(expected);
  });
});

describe("the window's coverage recorders", () => {
  it('gives every runtime its five providers and its paint, and the scene the same camera', () => {
    const manager = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
    const runtime = manager.addVehicle(vehicle('a', 'Alpha'));
    const recorder = runtime.coverageRecorder;
    const spies = (['setStateProvider', 'setValidityProvider', 'setProjectorProvider', 'setSampleHeight', 'setCameraConfigProvider', 'setOnSample'] as const).map(
      (name) => vi.spyOn(recorder, name),
    );
    const recorded = recordingScene();
    const projector = { toSceneLocal: () => [0, 0, 0] } as never;
    renderHook(() =>
      useCoverage({
        projectId: 'p', scene: recorded.scene, manager, vehicles: [vehicle('a', 'Alpha')], fleet: [], cameraConfigs: new Map([['a', camera('a')]]),
        selectedVehicleId: 'a', projector: () => projector, sampleHeight: () => -40, confirm: vi.fn(), afficher: vi.fn(), addLeaveStep: () => () => {},
      }),
    );
    const [state, validity, projectorProvider, height, cameraProvider, onSample] = spies.map((spy) => spy.mock.lastCall![0] as (...args: unknown[]) => unknown);
    vi.spyOn(runtime.telemetrySource, 'getRenderState').mockReturnValue({ vehicleId: 'a' } as never);
    expect(state()).toEqual({ vehicleId: 'a' });
    const status = vi.spyOn(runtime.telemetrySource, 'getConnectionStatus');
    expect([status.mockReturnValue('receiving') && validity(), status.mockReturnValue('stale') && validity()]).toEqual([true, false]);
    expect([projectorProvider(), height(1, 2)]).toEqual([projector, -40]);
    expect(cameraProvider()).toEqual(cameraConfigFromSensor(camera('a')));
    const footprint = { seq: 1, timestampMs: 0, corners: [], connectedToPrev: false };
    onSample(footprint);
    expect(recorded.calls.filter((c) => c.name === 'addCoverageFootprint').map((c) => c.args)).toEqual([['a', footprint]]);
    const given = recorded.calls.find((c) => c.name === 'setVehicleCameraConfigProvider')!;
    expect(given.args[0]).toBe('a');
    expect(given.args[1]).toBe(cameraProvider);
  });

  it('paints each vehicle\'s stored coverage once, and again after the vehicle is deleted and added back', async () => {
    gate.history.set('a', [{ seq: 0 }]);
    const { manager, vehicles, recorded, inputs, hook } = setup();
    await waitFor(() => expect(recorded.names().filter((n) => n === 'loadCoverageHistory')).toHaveLength(1));
    hook.rerender({ ...inputs, fleet: [] });
    manager.removeVehicle('b');
    hook.rerender({ ...inputs, vehicles: [vehicles[0]] });
    manager.addVehicle(vehicles[1]);
    hook.rerender({ ...inputs });
    await waitFor(() => expect(gate.log.filter((l) => l.startsWith('history'))).toEqual(['history a', 'history b', 'history b']));
    expect(recorded.calls.filter((c) => c.name === 'loadCoverageHistory').map((c) => c.args)).toEqual([['a', [{ seq: 0 }]]]);
  });

  it('tells a failed history load and tries again at the next change of the vehicles', async () => {
    gate.failHistory = 'no such table';
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { inputs, hook } = setup([['a', 'Alpha']]);
    await waitFor(() => expect(inputs.afficher).toHaveBeenCalledWith("Couldn't load the recorded coverage of Alpha · no such table"));
    gate.failHistory = null;
    hook.rerender({ ...inputs, vehicles: [...inputs.vehicles] });
    await waitFor(() => expect(gate.log).toEqual(['history a', 'history a']));
  });

  it('asks the next sequence number before it starts, flushes on stop and every 5 s for every runtime, and shows a failing flush', async () => {
    const { manager, current, inputs } = setup();
    const recorder = manager.getRuntime('b')!.coverageRecorder;
    const start = vi.spyOn(recorder, 'start').mockImplementation(() => void gate.log.push('start'));
    gate.log.length = 0;
    act(() => current().onStartCoverageRecording('b'));
    await waitFor(() => expect(current().coverageRecordingDe('b')).toBe(true));
    expect(gate.log).toEqual(['seq b', 'start']);
    expect(start).toHaveBeenCalledWith(42);
    expect(current().coverageRecording).toBe(false);
    act(() => current().onStopCoverageRecording('b'));
    expect(current().coverageRecordingDe('b')).toBe(false);
    expect(gate.log).toEqual(['seq b', 'start', 'flush b']);

    vi.useFakeTimers();
    const timed = setup();
    gate.log.length = 0;
    gate.failFlush = 'database is locked';
    await act(() => vi.advanceTimersByTimeAsync(COVERAGE_FLUSH_MS));
    expect(gate.log.filter((l) => l.startsWith('flush'))).toEqual(['flush a', 'flush b']);
    expect(timed.inputs.afficher).toHaveBeenCalledWith("Couldn't store the camera coverage · database is locked");
    expect(inputs.afficher).not.toHaveBeenCalled();
  });

  it('clears the store and then the paint once asked, and keeps the paint when the store refuses', async () => {
    const confirm = agreeing();
    const { inputs, hook, recorded, current } = setup();
    hook.rerender({ ...inputs, confirm });
    act(() => current().onRequestClearCoverage());
    expect(confirm.mock.calls[0].slice(0, 3)).toEqual([
      "Clear Alpha's coverage?", "Its recorded seabed coverage is deleted from the project. This can't be undone.", 'Clear coverage',
    ]);
    await waitFor(() => expect(recorded.names()).toContain('clearCoverage'));
    expect(gate.log.filter((l) => l.startsWith('clear'))).toEqual(['clear store a']);
    expect(recorded.calls.find((c) => c.name === 'clearCoverage')!.args).toEqual(['a']);

    gate.failClear = 'disk I/O error';
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const painted = recorded.names().filter((n) => n === 'clearCoverage').length;
    hook.rerender({ ...inputs, confirm, selectedVehicleId: 'b', vehicles: [inputs.vehicles[0], { ...inputs.vehicles[1], name: ' ' }] });
    act(() => current().onRequestClearCoverage());
    expect(confirm.mock.calls[1][0]).toBe("Clear this vehicle's coverage?");
    await waitFor(() => expect(inputs.afficher).toHaveBeenCalledWith("Couldn't clear the coverage · disk I/O error"));
    expect(recorded.names().filter((n) => n === 'clearCoverage')).toHaveLength(painted);
  });

  it('gives the record panel the first reason that holds, the replay read from the runtime', () => {
    const { manager, inputs, hook, current } = setup([['a', 'Alpha']]);
    const runtime = manager.getRuntime('a')!;
    const status = vi.spyOn(runtime.telemetrySource, 'getConnectionStatus').mockReturnValue('listening');
    const reason = () => current().couvertureDe('a').raison;
    hook.rerender({ ...inputs, cameraConfigs: new Map() });
    expect(reason()).toBe('Loading the camera setup');
    hook.rerender({ ...inputs, cameraConfigs: new Map([['a', camera('a', { enabled: false })]]) });
    expect(reason()).toBe('No camera on this vehicle: set it in Setup › Camera');
    hook.rerender({ ...inputs });
    runtime.replayTrack({ id: 't1', points: [] } as never);
    expect(reason()).toBe('Not while a track is replayed');
    runtime.stopReplay();
    expect(reason()).toBe('Needs live navigation data');
    status.mockReturnValue('receiving');
    expect(current().couvertureDe('a')).toMatchObject({ disponible: true, raison: null, enCours: false });
  });
});

describe('leaving the window', () => {
  it('stops the coverage and stores what it holds before the runtimes are disposed', async () => {
    const project = await createProject(`Coverage ${Math.random()}`, '');
    const scene = recordingScene({ lireEtatsEngins: () => new Map() }).scene;
    const hook = renderHook(() => {
      const v = useVehicles({ project, scene, primary: null, activeTerrain: null, mountedAt: 0, confirm: vi.fn(), afficher: vi.fn(), managerOptions: { link: new FakeUdpLink() } });
      useCoverage({
        projectId: project.id, scene, manager: v.manager, vehicles: v.vehicles, fleet: v.fleet, cameraConfigs: v.cameraConfigs, selectedVehicleId: v.selectedVehicleId,
        projector: v.primaryProjector, sampleHeight: v.primaryHeight, confirm: vi.fn(), afficher: vi.fn(), addLeaveStep: v.addLeaveStep,
      });
      return v;
    });
    await waitFor(() => expect(hook.result.current.vehicles).toHaveLength(1));
    const manager = hook.result.current.manager;
    const recorder = manager.getRuntime('default')!.coverageRecorder;
    vi.spyOn(recorder, 'stop').mockImplementation(() => void gate.log.push('stop'));
    vi.spyOn(manager, 'dispose').mockImplementation(() => void gate.log.push('dispose'));
    gate.log.length = 0;
    hook.unmount();
    await waitFor(() => expect(gate.log).toEqual(['stop', 'flush default', 'dispose']));
  });
});
