import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, dbSelectTraceCheckpoints, type ProjectRow } from '../../data';
import { nodeHost } from '../../data/testing';
import { CheckpointStore, listTraces, saveRecordedDive, type Trace, type TraceSample } from '../../dives';
import { RTSP, fakeVideo, samples } from '../../dives/testing';
import type { VideoSource } from '../../video';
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
      label: 'a failed save and a video held by a recording vehicle, which goes with its dive', recording: [1], failing: [1], video: true, starts: [-5_000],
      expected: { enregistrements: ['ROV 2'], enAttente: ['ROV 2'], videoEnCours: false, depuisMs: NOW - 5_000 },
    },
    {
      label: 'a video held by a vehicle that records nothing, which is left out', recording: [0], failing: [], video: true, starts: [-5_000],
      expected: { enregistrements: ['ROV 1'], enAttente: [], videoEnCours: true, depuisMs: NOW - 5_000 },
    },
    {
      label: 'a video held by a recording vehicle without a fix yet, which is left out', recording: [1], failing: [], video: true, starts: [-5_000], noFix: true,
      expected: { enregistrements: ['ROV 2'], enAttente: [], videoEnCours: true, depuisMs: NOW - 5_000 },
    },
  ])('$label', async ({ recording, failing, video, starts, expected, noFix }) => {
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
      if (noFix) manager.getRuntime(vehicles[index].id)!.recorder.setStateProvider(() => null);
      vi.setSystemTime(NOW + starts[i]);
      record(manager, vehicles[index].id);
    });
    vi.setSystemTime(NOW);
    if (video) act(() => void current().hold.startRecording(vehicles[1].id, RTSP, () => {}));
    expect(current().etat()).toEqual(expected);
    expect(current().videoHeld).toBe(video);
  });
});

describe('stopping and saving every dive', () => {
  it('names the dives by the local time of the stop and saves them in parallel', async () => {
    const { project, vehicles, manager } = await fleet(['ROV 1', 'ROV 2']);
    const { current } = mount(project, manager, vehicles);
    vi.setSystemTime(NOW - 120_000);
    for (const v of vehicles) record(manager, v.id);
    vi.setSystemTime(NOW);
    let open!: () => void;
    gate.holdSaves = new Promise((resolve) => (open = resolve));
    let done!: Promise<void>;
    act(() => void (done = current().arreterEtEnregistrer()));
    // Both saves are under way before either is answered.
    await waitFor(() => expect(gate.saves.map((s) => [s.vehicleId, s.name])).toEqual(vehicles.map((v) => [v.id, 'Dive 2026-03-05 14:07'])));
    expect(vehicles.map((v) => manager.getRuntime(v.id)!.recorder.isRecording())).toEqual([false, false]);
    open();
    await act(() => done);
    expect(current().tracesProjet.map((t) => [t.vehicleId, t.name])).toEqual(vehicles.map((v) => [v.id, 'Dive 2026-03-05 14:07']));
    expect(await dbSelectTraceCheckpoints(project.id)).toEqual([]);
  });

  it('puts a failed dive back on the list, rejects with the first message, and saves it at the next try', async () => {
    const { project, vehicles, manager } = await fleet(['ROV 1', 'ROV 2', 'ROV 3']);
    const { current } = mount(project, manager, vehicles);
    for (const v of vehicles) record(manager, v.id);
    gate.failSave.set(vehicles[0].id, 'disk full').set(vehicles[2].id, 'database is locked');
    await act(() => expect(current().arreterEtEnregistrer()).rejects.toThrow(/^disk full$/));
    expect(current().etat().enAttente).toEqual(['ROV 1', 'ROV 3']);
    expect(current().tracesProjet.map((t) => t.vehicleId)).toEqual([vehicles[1].id]);

    gate.failSave.clear();
    await act(() => current().arreterEtEnregistrer());
    expect(current().etat().enAttente).toEqual([]);
    expect(current().tracesProjet.map((t) => t.vehicleId).sort()).toEqual(vehicles.map((v) => v.id).sort());
  });

  it.each([
    { label: 'goes with its vehicle\'s dive, offset from its first sample', recorded: true },
    { label: 'is discarded when its vehicle recorded nothing', recorded: false },
  ])('the held video $label', async ({ recorded }) => {
    const { project, vehicles, manager } = await fleet(['ROV 1', 'ROV 2']);
    const { current, video } = mount(project, manager, vehicles);
    const [other, filmed] = vehicles;
    vi.setSystemTime(NOW - 20_000);
    record(manager, other.id);
    if (recorded) record(manager, filmed.id);
    const firstSample = Date.now();
    act(() => void current().hold.startRecording(filmed.id, RTSP, () => {}));
    await waitFor(() => expect(video.calls.startVideoRecording).toHaveBeenCalled());
    await act(async () => video.answer(firstSample + 1_500));
    await waitFor(() => expect(current().hold.held()?.stagingPath).toBe('/tmp/velmora3-video-1.mp4'));
    vi.setSystemTime(NOW);
    await act(() => current().arreterEtEnregistrer());
    const staged = { stagingPath: '/tmp/velmora3-video-1.mp4', offsetMs: 1_500, sourceKind: 'rtsp' };
    expect(gate.saves.map((s) => [s.vehicleId, s.video])).toEqual(recorded ? [[other.id, null], [filmed.id, staged]] : [[other.id, null]]);
    expect(video.calls.discardStagedVideo).toHaveBeenCalledTimes(recorded ? 0 : 1);
    if (!recorded) expect(video.calls.discardStagedVideo).toHaveBeenCalledWith('/tmp/velmora3-video-1.mp4');
    expect(current().videoHeld).toBe(false);
  });

  it('ends the demo leaving no checkpoint, staged file or failed dive', async () => {
    const { project, vehicles, manager } = await fleet(['ROV 1', 'ROV 2']);
    const { current, video } = mount(project, manager, vehicles);
    vi.setSystemTime(NOW - 60_000);
    record(manager, vehicles[0].id);
    gate.failSave.set(vehicles[0].id, 'disk full');
    await act(() => current().arreterEtEnregistrer().catch(() => {}));
    for (const v of vehicles) record(manager, v.id);
    act(() => void current().hold.startRecording(vehicles[1].id, RTSP, () => {}));
    await waitFor(() => expect(video.calls.startVideoRecording).toHaveBeenCalled());
    await act(async () => video.answer(Date.now()));
    await waitFor(() => expect(current().hold.held()?.stagingPath).not.toBeNull());
    vi.setSystemTime(NOW);
    await act(() => current().arreterSansEnregistrer());
    expect(await dbSelectTraceCheckpoints(project.id)).toEqual([]);
    expect(video.calls.discardStagedVideo).toHaveBeenCalledWith('/tmp/velmora3-video-1.mp4');
    expect(current().etat()).toEqual({ enregistrements: [], enAttente: [], videoEnCours: false, depuisMs: null });
    expect(gate.saves).toHaveLength(1);
    expect(await listTraces(project.id)).toEqual([]);
  });

  it('tells a checkpoint failure once per streak', async () => {
    const { project, vehicles, manager } = await fleet(['ROV 1']);
    let failing = true;
    const store = new CheckpointStore(async () => {
      if (failing) throw new Error('disk I/O error');
    });
    const { inputs } = mount(project, manager, vehicles, { store });
    const session = store.open({ projectId: project.id, vehicleId: vehicles[0].id });
    const write = async (points: TraceSample[]) => {
      store.append(session, NOW, points);
      await store.settle(session);
    };
    await write(samples(NOW, 1));
    await write(samples(NOW + 1000, 1));
    failing = false;
    await write(samples(NOW + 2000, 1));
    failing = true;
    await write(samples(NOW + 3000, 1));
    expect(vi.mocked(inputs.afficher).mock.calls).toEqual([["Couldn't checkpoint the dive · disk I/O error"], ["Couldn't checkpoint the dive · disk I/O error"]]);
  });
});

describe('leaving the window', () => {
  it('saves, leaves what still fails to the next listing, then stops the runtimes', async () => {
    const project = await createProject(`Leave ${Math.random()}`, '');
    const vehicle = await createVehicle({ projectId: project.id, name: 'ROV 1', type: 'rov', modelAssetId: null, id: 'default' });
    const afficher = vi.fn();
    const scene = recordingScene({ lireEtatsEngins: () => new Map() }).scene;
    const hook = renderHook(() => {
      const v = useVehicles({ project, scene, primary: null, activeTerrain: null, mountedAt: NOW, confirm: vi.fn(), afficher, managerOptions: { link: new FakeUdpLink() } });
      const r = useRecordings({
        project, tracks: useTrackLists(), manager: v.manager, vehicles: v.vehicles, selectedVehicleId: v.selectedVehicleId,
        confirm: vi.fn(), afficher, setLeaveStep: v.setLeaveStep, videoCalls: fakeVideo().calls,
      });
      return { v, r };
    });
    const manager = hook.result.current.v.manager;
    await waitFor(() => expect(hook.result.current.v.vehicles.map((x) => x.id)).toEqual([vehicle.id]));
    const runtime = manager.getRuntime('default')!;
    runtime.recorder.setStateProvider(() => fix('default'));
    vi.setSystemTime(NOW - 30_000);
    runtime.recorder.start(5);
    await waitFor(() => expect(runtime.recorder.getSampleCount()).toBeGreaterThanOrEqual(2));
    vi.setSystemTime(NOW);
    vi.spyOn(manager, 'dispose').mockImplementation(() => void gate.log.push('dispose'));
    gate.failSave.set('default', 'disk full');
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    hook.unmount();
    await waitFor(() => expect(gate.log).toEqual(['save default', 'release', 'dispose']));
    expect(errors).toHaveBeenCalledWith("Couldn't save the dive in progress on leaving", expect.objectContaining({ message: 'disk full' }));

    // The next opening recovers the dive from its checkpoints.
    gate.failSave.clear();
    const listed = await listTraces(project.id);
    expect(listed.map((t) => [t.vehicleId, t.points.length > 0])).toEqual([['default', true]]);
    expect(listed[0].name).toMatch(/^Recovered dive/);
  });
});

describe('the camera preview when the window is left', () => {
  async function openWindow(videoSource: VideoSource | null, video: ReturnType<typeof fakeVideo>, log: string[]) {
    const project = await createProject(`Preview ${Math.random()}`, '');
    const { id } = await createVehicle({ projectId: project.id, name: 'ROV 1', type: 'rov', modelAssetId: null });
    const scene = recordingScene({ lireEtatsEngins: () => new Map() }).scene;
    const hook = renderHook(() => {
      const v = useVehicles({ project, scene, primary: null, activeTerrain: null, mountedAt: NOW, confirm: vi.fn(), afficher: vi.fn(), managerOptions: { link: new FakeUdpLink() } });
      const r = useRecordings({
        project, tracks: useTrackLists(), manager: v.manager, vehicles: v.vehicles, selectedVehicleId: v.selectedVehicleId,
        confirm: vi.fn(), afficher: vi.fn(), setLeaveStep: v.setLeaveStep, videoCalls: video.calls, videoSource,
      });
      return { v, r };
    });
    const manager = hook.result.current.v.manager;
    await waitFor(() => expect(manager.getRuntime(id)).toBeTruthy());
    vi.spyOn(manager, 'dispose').mockImplementation(() => void log.push('dispose'));
    manager.getRuntime(id)!.recorder.setStateProvider(() => fix(id));
    return { hook, manager, id };
  }

  it.each([
    { label: 'is stopped when a preview runs', source: RTSP, recording: 'none', after: ['stop', 'dispose'] },
    { label: 'is stopped after the held recording is closed by its restart', source: RTSP, recording: 'answered', after: ['preview', 'stop', 'dispose'] },
    { label: 'is stopped, not restarted, when a recording start answers after the leave', source: RTSP, recording: 'unanswered', after: ['stop', 'dispose', 'stop', 'discard /tmp/velmora3-video-1.mp4'] },
    { label: 'is left alone when none was started', source: null, recording: 'none', after: ['dispose'] },
  ] as const)('$label', async ({ source, recording, after }) => {
    const log: string[] = [];
    const video = fakeVideo(log);
    const { hook, manager, id } = await openWindow(source, video, log);
    if (recording !== 'none') {
      record(manager, id);
      act(() => void hook.result.current.r.hold.startRecording(id, RTSP, () => {}, manager.getRuntime(id)!.recorder));
      await waitFor(() => expect(video.calls.startVideoRecording).toHaveBeenCalled());
      if (recording === 'answered') {
        await act(async () => video.answer(NOW + 500));
        await waitFor(() => expect(hook.result.current.r.hold.held()?.stagingPath).toBe('/tmp/velmora3-video-1.mp4'));
      }
    }
    const before = log.length;
    hook.unmount();
    await waitFor(() => expect(log).toContain('dispose'));
    if (recording === 'unanswered') {
      video.answer(NOW + 500);
      await waitFor(() => expect(log.length).toBe(before + after.length));
    }
    expect(log.slice(before)).toEqual(after);
  });
});
