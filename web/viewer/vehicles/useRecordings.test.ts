import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, dbSelectTraceCheckpoints, type ProjectRow } from '../../data';
import { nodeHost } from '../../data/testing';
import { CheckpointStore, listTraces, saveRecordedDive, type Trace, type TraceSample } from '../../dives';
import { RTSP, fakeVideo, samples } from '../../dives/testing';
import { VehicleManager, type Vehicle, type VehicleState } from '../../fleet';
import { createVehicle } from '../../fleet/stores';
import { FakeUdpLink } from '../../fleet/testing';
import { selectionListed } from '../selection/selectionListed';
import { recordingScene } from '../testScene';
import { useRecordings, useTrackLists, type RecordingsInputs } from './useRecordings';
import { useVehicles } from './useVehicles';

// The window's recorded dives over real SQLite, with runtimes fed by the test and a fixed clock.

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());

// Saves, deletes and exports that the test holds, fails or watches; the rest is real.
const gate = vi.hoisted(() => ({
  log: [] as string[],
  saves: [] as { vehicleId: string | null; name: string; video: unknown }[],
  holdSaves: null as Promise<void> | null,
  failSave: new Map<string, string>(),
  failList: null as string | null,
  failDelete: null as string | null,
  failExport: null as string | null,
}));
vi.mock('../../dives', async (original) => {
  const real = await original<typeof import('../../dives')>();
  return {
    ...real,
    listTraces: async (...args: Parameters<typeof real.listTraces>) => {
      if (gate.failList) throw new Error(gate.failList);
      return real.listTraces(...args);
    },
    saveRecordedDive: async (...args: Parameters<typeof real.saveRecordedDive>) => {
      const [, vehicleId, name, , video] = args;
      gate.saves.push({ vehicleId, name, video });
      gate.log.push(`save ${vehicleId}`);
      await gate.holdSaves;
      const failure = gate.failSave.get(vehicleId ?? '');
      if (failure) throw new Error(failure);
      return real.saveRecordedDive(...args);
    },
    releaseDiveCheckpoints: (...args: Parameters<typeof real.releaseDiveCheckpoints>) => {
      gate.log.push('release');
      real.releaseDiveCheckpoints(...args);
    },
    deleteTrace: async (id: string) => {
      if (gate.failDelete) throw new Error(gate.failDelete);
      return real.deleteTrace(id);
    },
    writeRovTraceFile: async (...args: Parameters<typeof real.writeRovTraceFile>) => {
      if (gate.failExport) throw new Error(gate.failExport);
      return real.writeRovTraceFile(...args);
    },
  };
});

// 5 March 2026, 14:07:30 in Paris.
const NOW = Date.UTC(2026, 2, 5, 13, 7, 30);
let zone: string | undefined;
beforeAll(() => {
  zone = process.env.TZ;
  process.env.TZ = 'Europe/Paris';
});
afterAll(() => {
  process.env.TZ = zone;
  nodeHost.reset();
});
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
  Object.assign(gate, { log: [], saves: [], holdSaves: null, failList: null, failDelete: null, failExport: null });
  gate.failSave.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const fix = (vehicleId: string): VehicleState => ({
  vehicleId, timestamp: Date.now(), lat: 43.1, lon: 5.9, depth: 30, hasDepth: true, headingDeg: 90, pitchDeg: null, rollDeg: null, speedKn: null, source: 'GGA',
});

async function fleet(names: string[]) {
  const project = await createProject(`Dives ${Math.random()}`, '');
  const vehicles: Vehicle[] = [];
  for (const name of names) vehicles.push(await createVehicle({ projectId: project.id, name, type: 'rov', modelAssetId: null }));
  const manager = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
  for (const vehicle of vehicles) manager.addVehicle(vehicle).recorder.setStateProvider(() => fix(vehicle.id));
  return { project, vehicles, manager };
}

function mount(project: ProjectRow, manager: VehicleManager, vehicles: Vehicle[], over: Partial<RecordingsInputs> = {}) {
  const video = fakeVideo();
  const inputs = {
    project, manager, vehicles, selectedVehicleId: vehicles[0]?.id ?? 'default',
    confirm: vi.fn(), afficher: vi.fn(), setLeaveStep: vi.fn(), videoCalls: video.calls, ...over,
  };
  const hook = renderHook((props: Omit<RecordingsInputs, 'tracks'>) => useRecordings({ ...props, tracks: useTrackLists() }), { initialProps: inputs });
  return { hook, video, inputs, current: () => hook.result.current };
}

const record = (manager: VehicleManager, id: string) => manager.getRuntime(id)!.recorder.start(60_000);

describe("the project window's tracks", () => {
  it('lists the selected vehicle\'s tracks, the unlisted ones and all, and groups them into dives', async () => {
    const { project, vehicles } = await fleet(['ROV 1', 'ROV 2', 'Gone']);
    const [a, b, gone] = vehicles;
    const at = (minutes: number) => NOW - 3_600_000 + minutes * 60_000;
    for (const [vehicle, name, start] of [[a, 'Dive 01', at(0)], [b, 'Dive 01', at(1)], [gone, 'Dive 01', at(2)], [a, 'Dive 02', at(40)]] as const) {
      await saveRecordedDive(project.id, vehicle.id, name, samples(start, 30), null, () => {}, new CheckpointStore());
    }
    const manager = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
    const { current, inputs } = mount(project, manager, [a, b]);
    await act(() => current().loadTraces());
    const of = (list: readonly Trace[]) => list.map((t) => `${t.name} ${t.vehicleId === a.id ? 'a' : t.vehicleId === b.id ? 'b' : 'gone'}`).sort();
    expect(of(current().traces)).toEqual(['Dive 01 a', 'Dive 02 a']);
    expect(of(current().tracesSansEngin)).toEqual(['Dive 01 gone']);
    expect(of(current().tracesProjet)).toEqual(['Dive 01 a', 'Dive 01 b', 'Dive 01 gone', 'Dive 02 a']);
    expect(current().dives.map((d) => [d.nom, d.traces.length, d.vehicleIds.length])).toEqual([['Dive 02', 1, 1], ['Dive 01', 3, 3]]);

    // A dive selection lives only while its dive is listed.
    expect(current().dives.map((d) => selectionListed({ type: 'plongee', id: d.id }, { plongee: current().dives }))).toEqual([true, true]);
    expect(selectionListed({ type: 'plongee', id: 'gone' }, { plongee: current().dives })).toBe(false);
    expect(inputs.afficher).not.toHaveBeenCalled();
  });

  it('says the tracks could not be read, and lists none', async () => {
    const { project, vehicles, manager } = await fleet(['ROV 1']);
    gate.failList = 'database is locked';
    const { current, inputs } = mount(project, manager, vehicles);
    await act(() => current().loadTraces());
    expect(inputs.afficher).toHaveBeenCalledWith("Couldn't load the tracks · database is locked");
    expect(current().tracesProjet).toEqual([]);
  });

  it('saves with the given vehicle or the selected one, notices a warning, and imports through the same save', async () => {
    const { project, vehicles, manager } = await fleet(['ROV 1', 'ROV 2']);
    const { current, inputs } = mount(project, manager, vehicles);
    const points = samples(NOW - 60_000, 5);
    await act(async () => {
      await current().onSaveTraceRecording('Dive 01', points, null, vehicles[1].id);
      await current().onSaveTraceRecording('Dive 02', points, { stagingPath: '/nowhere/velmora3-video-1.mp4', offsetMs: 0, sourceKind: 'rtsp' }, '');
      await current().onImportTrace('Nav log', points);
    });
    expect(current().tracesProjet.map((t) => [t.name, t.vehicleId, t.videoPath])).toEqual([
      ['Dive 01', vehicles[1].id, null],
      ['Dive 02', vehicles[0].id, null],
      ['Nav log', vehicles[0].id, null],
    ]);
    expect(inputs.afficher).toHaveBeenCalledWith(expect.stringMatching(/^The video could not be kept \([\s\S]+\)\. The dive is saved without it\.$/));
    expect(gate.saves.map((s) => s.video === null)).toEqual([true, false, true]);

    gate.failSave.set(vehicles[0].id, 'disk full');
    await expect(current().onImportTrace('Nav log 2', points)).rejects.toThrow('disk full');
    expect(current().tracesProjet).toHaveLength(3);
  });

  it('deletes after the question, and tells a failed delete or export', async () => {
    const { project, vehicles, manager } = await fleet(['ROV 1']);
    const confirm = vi.fn();
    const { current, inputs } = mount(project, manager, vehicles, { confirm });
    const points = samples(NOW - 60_000, 5);
    let named!: Trace;
    let unnamed!: Trace;
    await act(async () => {
      named = await current().onSaveTraceRecording('Dive 04', points, null);
      unnamed = await current().onSaveTraceRecording('', points, null);
    });
    act(() => current().onDeleteTrace(unnamed));
    expect(confirm.mock.calls[0].slice(0, 3)).toEqual(['Delete "this trace"?', 'The recorded dive track is deleted from the project.', 'Delete trace']);
    act(() => current().onDeleteTrace(named));
    expect(confirm.mock.calls[1].slice(0, 3)).toEqual(['Delete "Dive 04"?', 'The recorded dive track is deleted from the project.', 'Delete trace']);
    act(() => confirm.mock.calls[1][3]());
    await waitFor(() => expect(current().tracesProjet.map((t) => t.id)).toEqual([unnamed.id]));
    expect((await listTraces(project.id)).map((t) => t.id)).toEqual([unnamed.id]);

    gate.failDelete = 'database is locked';
    act(() => confirm.mock.calls[0][3]());
    await waitFor(() => expect(inputs.afficher).toHaveBeenCalledWith("Couldn't delete the track · database is locked"));
    expect(current().tracesProjet).toHaveLength(1);

    gate.failExport = 'No space left on device (os error 28)';
    act(() => current().onExportTrace(unnamed));
    await waitFor(() => expect(inputs.afficher).toHaveBeenCalledWith("Couldn't export the track · No space left on device (os error 28)"));
  });
});

describe('what the leave guard sees and does', () => {
  it.each([
    { label: 'nothing running', recording: [], failing: [], video: false, starts: [], expected: { enregistrements: [], enAttente: [], videoEnCours: false, depuisMs: null } },
    {
      label: 'two recorders, in manager order, a nameless one as "Vehicle"', recording: [2, 0], failing: [], video: false, starts: [-30_000, -90_000],
      expected: { enregistrements: ['ROV 1', 'Vehicle'], enAttente: [], videoEnCours: false, depuisMs: NOW - 90_000 },
    },
    {
      label: 'a failed save and a held video', recording: [1], failing: [1], video: true, starts: [-5_000],
      expected: { enregistrements: ['ROV 2'], enAttente: ['ROV 2'], videoEnCours: true, depuisMs: NOW - 5_000 },
    },
  ])('$label', async ({ recording, failing, video, starts, expected }) => {
    const { project, vehicles, manager } = await fleet(['ROV 1', 'ROV 2', '  ']);
    const { current } = mount(project, manager, vehicles);
    for (const index of failing) {
      gate.failSave.set(vehicles[index].id, 'disk full');
      vi.setSystemTime(NOW - 600_000);
      record(manager, vehicles[index].id);
    }
    if (failing.length > 0) await act(() => current().arreterEtEnregistrer().catch(() => {}));
    gate.failSave.clear();
    recording.forEach((index, i) => {
      vi.setSystemTime(NOW + starts[i]);
      record(manager, vehicles[index].id);
    });
    vi.setSystemTime(NOW);
    if (video) act(() => void current().hold.startRecording(vehicles[1].id, RTSP, () => {}));
    expect(current().etat()).toEqual(expected);
    expect(current().videoHeld).toBe(video);
  });
});
