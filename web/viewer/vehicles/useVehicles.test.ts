import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import {
  MONITORING_DEMO_DESCRIPTION,
  MONITORING_DEMO_NAME,
  createProject,
  dbSelectTelemetryWiring,
  dbSelectTraceCheckpoints,
  type ProjectRow,
} from '../../data';
import { nodeHost } from '../../data/testing';
import { NO_TERRAIN_TEXT, type Vehicle, type VehicleState } from '../../fleet';
import { createVehicle, loadCameraConfig, saveTelemetryWiring } from '../../fleet/stores';
import { FakeUdpLink } from '../../fleet/testing';
import { DEMO_VEHICLES } from '../../help';
import { noTerrainFallback } from '../readout/useNoTerrainFallback';
import { recordingScene, testMesh } from '../testScene';
import { useVehicles, type VehiclesInputs } from './useVehicles';

// The project window's vehicles over a recording scene, stored in a real SQLite file.

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// A wiring read can be held or made to fail, per vehicle id.
const wiringReads = vi.hoisted(() => ({ hold: new Map<string, Promise<void>>(), fail: new Map<string, string>() }));
vi.mock('../../fleet/stores', async (original) => {
  const real = await original<typeof import('../../fleet/stores')>();
  return {
    ...real,
    ensureTelemetryWiring: async (vehicle: { id: string }, position: number) => {
      await wiringReads.hold.get(vehicle.id);
      const failure = wiringReads.fail.get(vehicle.id);
      if (failure !== undefined) {
        wiringReads.fail.delete(vehicle.id);
        throw new Error(failure);
      }
      return real.ensureTelemetryWiring(vehicle, position);
    },
  };
});

const state = (vehicleId: string, lat: number, lon: number): VehicleState => ({
  vehicleId, timestamp: Date.now(), lat, lon, depth: 30, hasDepth: true, headingDeg: 90, pitchDeg: null, rollDeg: null, speedKn: null, source: 'replay',
});

const add = (projectId: string, name: string, over: Partial<Parameters<typeof createVehicle>[0]> = {}) =>
  createVehicle({ projectId, name, type: 'rov', modelAssetId: null, ...over });

const storedPort = async (vehicleId: string) => {
  const row = await dbSelectTelemetryWiring(vehicleId);
  return row ? (JSON.parse(String(row.transport)) as { port: number }).port : null;
};

function mount(project: ProjectRow, over: Partial<VehiclesInputs> = {}, withScene = true) {
  const recorded = recordingScene({ lireEtatsEngins: () => new Map() });
  const link = new FakeUdpLink();
  const inputs: VehiclesInputs = {
    project, scene: withScene ? recorded.scene : null, primary: null, activeTerrain: null, mountedAt: Date.now(),
    confirm: vi.fn(), afficher: vi.fn(), managerOptions: { link }, ...over,
  };
  const hook = renderHook((props: VehiclesInputs) => useVehicles(props), { initialProps: inputs });
  const called = (name: string) => recorded.calls.filter((c) => c.name === name).map((c) => c.args);
  const ids = (name: string) => called(name).map(([id]) => id);
  const current = () => hook.result.current;
  const fleetIds = () => current().fleet.map((entry) => entry.id);
  return { hook, recorded, link, inputs, called, ids, current, fleetIds };
}

describe("the project window's vehicles", () => {
  it('reads every listed wiring, "default" included, and writes the defaults the others lack', async () => {
    const project = await createProject('Three ROVs', '');
    const first = await add(project.id, 'ROV 1', { id: 'default' });
    await saveTelemetryWiring({ vehicleId: 'default', transport: { kind: 'udp', bindAddress: '0.0.0.0', port: 29600 }, simulator: null });
    const second = await add(project.id, 'ROV 2');
    const third = await add(project.id, 'Ship', { type: 'vessel' });
    let release = () => {};
    wiringReads.hold.set('default', new Promise<void>((resolve) => (release = resolve)));
    const m = mount(project);
    const bootstrap = m.current().manager.getRuntime('default');

    // The two others are set up while "default"'s read waits: no fleet entry on the built-in port.
    await waitFor(() => expect(m.fleetIds()).toEqual([second.id, third.id]));
    expect(m.current().fleet.map((entry) => entry.transport.port)).toEqual([29501, 29502]);
    expect(m.current().transport.port).toBe(29500);
    expect(m.called('addVehicleRenderEntry')).toEqual(expect.arrayContaining([['default', 'rov'], [second.id, 'rov'], [third.id, 'vessel']]));
    expect([await storedPort(second.id), await storedPort(third.id)]).toEqual([29501, 29502]);

    wiringReads.hold.delete('default');
    release();
    await waitFor(() => expect(m.fleetIds()).toEqual(['default', second.id, third.id]));
    expect(m.current().fleet[0]).toMatchObject({ nom: first.name, couleur: first.color, type: 'rov', transport: { port: 29600 } });
    expect(m.current().transport.port).toBe(29600);
    // The runtime made at the first render is the one the fleet holds.
    expect(m.current().fleet[0].runtime).toBe(bootstrap);
    expect(await storedPort('default')).toBe(29600);
  });

  it('leaves another project\'s "default" row alone, even when asked to save its link', async () => {
    const before = await dbSelectTelemetryWiring('default');
    const project = await createProject('Second survey', '');
    const m = mount(project);
    await waitFor(() => expect(m.current().fleet).toHaveLength(1));
    const [own] = m.current().vehicles;
    expect([own.id === 'default', own.name, m.current().selectedVehicleId]).toEqual([false, 'ROV 1', own.id]);
    expect(m.current().fleet[0].transport.port).toBe(29500);
    await act(() => m.current().onSaveTransportDe('default', { kind: 'udp', bindAddress: '0.0.0.0', port: 1234 }));
    expect(m.inputs.afficher).toHaveBeenLastCalledWith("Couldn't save the link settings · this vehicle is not in the project");
    expect(await dbSelectTelemetryWiring('default')).toEqual(before);
  });

  it('has its bootstrap runtime at the first render and its entry once the scene is ready', async () => {
    const project = await createProject('Bootstrap', '');
    const m = mount(project, {}, false);
    const bootstrap = m.current().manager.getRuntime('default')!;
    expect(m.current().runtime).toBe(bootstrap);
    expect(m.current().transport).toEqual({ kind: 'udp', bindAddress: '0.0.0.0', port: 29500 });
    expect(m.recorded.calls).toEqual([]);
    m.hook.rerender({ ...m.inputs, scene: m.recorded.scene });
    expect(m.called('addVehicleRenderEntry')[0]).toEqual(['default', 'rov']);
    const provider = m.called('setVehicleStateProvider').find(([id]) => id === 'default')![1] as () => VehicleState | null;

    // The provider answers the telemetry, then what the runtime draws once it can replay.
    bootstrap.telemetrySource.setTestPosition(43.2, 5.1, 12, 45);
    expect(provider()).toMatchObject({ lat: 43.2, lon: 5.1, source: 'manual' });
    const replayed = state('default', 43.3, 5.3);
    bootstrap.drawnState = () => replayed;
    expect([provider(), m.current().stateOf('default')]).toEqual([replayed, replayed]);

    // The simulator's frame is the primary terrain as it is when a tick runs.
    bootstrap.simulator.start({
      route: { shape: 'circle', centerX: 0.5, centerZ: -0.5, radiusX: 0.4, radiusZ: 0.4, pointCount: 8, laneSpacing: 1 },
      depthMode: { kind: 'constant-depth', depthMeters: 20 }, speedMetersPerSecond: 0, sendRateHz: 0.001, targetHost: '127.0.0.1', targetPort: 29500,
    });
    await bootstrap.simulator.step();
    expect([bootstrap.simulator.getLastError(), m.link.sent]).toEqual([NO_TERRAIN_TEXT, []]);
    m.hook.rerender({ ...m.inputs, scene: m.recorded.scene, primary: { id: 't', origin: { lon: 5, lat: 43, elevation: 0 }, mesh: testMesh } });
    await bootstrap.simulator.step();
    bootstrap.simulator.stop();
    expect(m.link.sent.map((s) => s.message.split(',')[0])).toEqual(['$PVLM']);
  });

  it('multiplies the display size of the selected vehicle only, and gives each its coverage colour', async () => {
    const project = await createProject('Sizes', '');
    const rov = await add(project.id, 'ROV', { color: '#3fb950' });
    const ship = await add(project.id, 'Ship', { type: 'vessel', color: '#a855f7' });
    const m = mount(project);
    await waitFor(() => expect(m.fleetIds()).toEqual([rov.id, ship.id]));
    const lastSize = (id: string) => m.called('setVehicleDisplaySize').filter(([v]) => v === id).at(-1)?.[1];
    act(() => m.current().onDisplayChange({ sizeMultiplier: 3, visible: false, follow: true }));
    expect([lastSize(rov.id), lastSize(ship.id)]).toEqual([24, 80]);
    expect([m.called('setVehicleVisible').at(-1), m.called('setFollowVehicle').at(-1)]).toEqual([[rov.id, false], [rov.id]]);
    act(() => m.current().onSelectedVehicleIdChange(ship.id));
    expect([lastSize(rov.id), lastSize(ship.id)]).toEqual([8, 240]);
    expect(m.called('setCoverageColor')).toEqual(expect.arrayContaining([[rov.id, '#3fb950'], [ship.id, '#a855f7']]));
  });

  it('deletes only with another vehicle left, after asking, and keeps the recording rows of the one deleted', async () => {
    const project = await createProject('Deletions', '');
    const m = mount(project);
    await waitFor(() => expect(m.current().fleet).toHaveLength(1));
    const [only] = m.current().vehicles;
    act(() => m.current().onDeleteVehicle(only.id));
    expect(m.inputs.confirm).not.toHaveBeenCalled();

    await act(() => m.current().onAddVehicle());
    await waitFor(() => expect(m.current().fleet).toHaveLength(2));
    const added = m.current().vehicles[1];
    expect([added.name, m.current().selectedVehicleId, m.current().fleet[1].transport.port]).toEqual(['Vehicle 2', added.id, 29501]);

    act(() => m.current().onSelectedVehicleIdChange(only.id));
    const runtime = m.current().runtime;
    await runtime.telemetrySource.start('0.0.0.0', 29500);
    runtime.telemetrySource.setTestPosition(43, 5, 10, 0);
    runtime.recorder.setStateProvider(() => runtime.telemetrySource.getRenderState());
    runtime.recorder.start();

    act(() => m.current().onDeleteVehicle(only.id));
    expect(vi.mocked(m.inputs.confirm).mock.calls[0].slice(0, 3)).toEqual([
      `Delete "${only.name}"?`, 'Its sensors and its recorded seabed coverage are deleted too.', 'Delete vehicle',
    ]);
    act(() => vi.mocked(m.inputs.confirm).mock.calls[0][3]());
    await waitFor(() => expect(m.current().vehicles.map((v) => v.id)).toEqual([added.id]));
    expect([m.current().selectedVehicleId, m.current().manager.getRuntime(only.id), m.link.calls.at(-1)]).toEqual([added.id, undefined, 'stop 29500']);
    expect(runtime.recorder.isRecording()).toBe(false);
    expect(m.ids('removeVehicleRenderEntry')).toEqual([only.id]);
    await waitFor(async () => expect(await dbSelectTraceCheckpoints(project.id)).toHaveLength(1));
  });

  it('stores a camera setup and shows or hides its coverage', async () => {
    const project = await createProject('Camera', '');
    const m = mount(project);
    await waitFor(() => expect(m.current().cameraConfig).not.toBeNull());
    const camera = m.current().cameraConfig!;
    expect(m.called('setCoverageVisible')).toEqual([[camera.vehicleId, true]]);
    await act(() => m.current().onSaveCameraConfig({ ...camera, coverageVisible: false, focalLengthMm: 6 }));
    expect(m.called('setCoverageVisible').at(-1)).toEqual([camera.vehicleId, false]);
    expect(await loadCameraConfig(camera.vehicleId)).toMatchObject({ coverageVisible: false, focalLengthMm: 6 });
    expect(m.current().fleet[0].camera).toMatchObject({ coverageVisible: false });
  });

  it('tells and logs a failed set-up, and sets the vehicle up at the next list change', async () => {
    const project = await createProject('Flaky', '');
    const first = await add(project.id, 'ROV A');
    const second = await add(project.id, 'ROV B');
    const third = await add(project.id, 'ROV C');
    wiringReads.fail.set(second.id, 'database is locked');
    wiringReads.fail.set(third.id, 'database is locked');
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const m = mount(project);
    await waitFor(() => expect(m.inputs.afficher).toHaveBeenCalledWith("Couldn't set up the vehicle ROV B · database is locked"));
    await waitFor(() => expect(m.fleetIds()).toEqual([first.id]));
    expect(logged).toHaveBeenCalledWith("Couldn't set up the vehicle ROV B", expect.any(Error));
    expect(m.ids('addVehicleRenderEntry')).not.toContain(second.id);

    // A transport saved for a vehicle left without wiring sets it up with that transport.
    await act(() => m.current().onSaveTransportDe(third.id, { kind: 'udp', bindAddress: '127.0.0.1', port: 29777 }));
    await waitFor(() => expect(m.fleetIds()).toEqual([first.id, third.id]));
    expect([m.current().fleet[1].transport, await storedPort(third.id)]).toEqual([{ kind: 'udp', bindAddress: '127.0.0.1', port: 29777 }, 29777]);
    expect(m.ids('addVehicleRenderEntry')).toContain(third.id);

    await act(() => m.current().onRenameVehicle(first.id, 'ROV Alpha 1'));
    await waitFor(() => expect(m.fleetIds()).toEqual([first.id, second.id, third.id]));
    expect(m.current().fleet.map((entry) => [entry.nom, entry.transport.port])).toEqual([['ROV Alpha 1', 29500], ['ROV B', 29501], ['ROV C', 29777]]);
    expect(vi.mocked(m.inputs.afficher).mock.calls.filter(([text]) => text.startsWith("Couldn't set up"))).toHaveLength(2);
  });

  it('flies the demo vehicles it matches, selects ROV Alpha, and lands them when the window goes', async () => {
    const project = await createProject(MONITORING_DEMO_NAME, MONITORING_DEMO_DESCRIPTION);
    const made: Vehicle[] = [];
    for (const demo of DEMO_VEHICLES) made.push(await add(project.id, demo.name, { type: demo.type, color: demo.color }));
    made.push(await add(project.id, 'ROV Charlie'));
    const m = mount(project, { mountedAt: Date.now() - 300_000 });
    await waitFor(() => expect(m.current().fleet).toHaveLength(4));
    expect(m.current().selectedVehicleId).toBe(made[1].id);
    const sources = m.current().fleet.map((entry) => entry.runtime.telemetrySource);
    expect(sources.map((source) => [source.getConnectionStatus(), source.getRenderState()?.source ?? null])).toEqual([
      ['receiving', 'demo'], ['receiving', 'demo'], ['receiving', 'demo'], ['disconnected', null],
    ]);
    // Five minutes in, Alpha is 40 m west of the centre.
    expect(sources[1].getRenderState()).toMatchObject({ lat: expect.closeTo(43, 6), lon: expect.closeTo(3 - 40 / (111_320 * Math.cos((43 * Math.PI) / 180)), 5) });
    m.hook.unmount();
    expect(sources.map((source) => source.isDemo())).toEqual([false, false, false, false]);
  });

  it('looks for the no-terrain frame in the vehicles\' states, in list order', async () => {
    const project = await createProject('No terrain', '');
    const a = await add(project.id, 'A');
    const b = await add(project.id, 'B');
    const c = await add(project.id, 'C');
    const m = mount(project);
    const states = new Map([[a.id, state(a.id, 0, 0)], [c.id, state(c.id, 43.5, 5.5)], ['elsewhere', state('elsewhere', 10, 10)]]);
    const lire = vi.fn(() => states);
    m.hook.rerender({ ...m.inputs, scene: recordingScene({ lireEtatsEngins: lire }).scene });
    await waitFor(() => expect(m.current().vehicles.map((v) => v.id)).toEqual([a.id, b.id, c.id]));
    expect(noTerrainFallback(m.current().fallbackSources!)).toEqual({ lat: 43.5, lon: 5.5 });
    expect(lire).toHaveBeenCalledWith(true);
    states.set(b.id, state(b.id, 42, 4));
    expect(noTerrainFallback(m.current().fallbackSources!)).toEqual({ lat: 42, lon: 4 });
  });
});
