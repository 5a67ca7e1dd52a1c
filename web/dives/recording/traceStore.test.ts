import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { mkdirSync, writeFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { dbDeleteVehicleRows, dbInsertProject, getDatabase, traceVideoPath } from '../../data';
import { nodeHost } from '../../data/testing';
import { samples } from '../testing/traceFixtures';
import { CheckpointStore } from './checkpointStore';
import { checkpointRows, fakeClock, liveState, newVehicle } from './recordingTestKit';
import { TraceRecorder } from './TraceRecorder';
import { deleteTrace, discardDiveCheckpoints, listTraces, releaseDiveCheckpoints, saveRecordedDive } from './traceStore';
import type { TraceSample } from './types';

// A plain fake: the move's refusal must reach the store as the host's rejection would.
const finalize = vi.hoisted(() => ({ calls: [] as string[][], refuse: false }));
vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
vi.mock('../../video', () => ({
  finalizeVideoRecording: async (staging: string, final: string) => {
    finalize.calls.push([staging, final]);
    if (finalize.refuse) throw new Error('No such file: /tmp/velmora3-video-1.mp4');
  },
}));
afterAll(() => nodeHost.reset());
beforeEach(() => {
  finalize.calls = [];
  finalize.refuse = false;
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A recorder of a new project's vehicle on its own registry, stopped after `seconds`. */
async function recordedDive(seconds: number, store = new CheckpointStore()) {
  fakeClock();
  const target = await newVehicle();
  const recorder = new TraceRecorder(target, { store });
  recorder.setStateProvider(liveState);
  recorder.start();
  vi.advanceTimersByTime(seconds * 1000);
  const taken = recorder.stop();
  vi.useRealTimers();
  return { ...target, store, recorder, taken };
}

async function seedCheckpoints(projectId: string, vehicleId: string | null, sessionId: string, texts: string[], videos: (string | null)[] = []) {
  const raw = nodeHost.database().raw();
  const insert = raw.prepare(
    "INSERT INTO rov_trace_checkpoints (id, project_id, vehicle_id, session_id, seq, first_timestamp_ms, points, video, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'now')",
  );
  texts.forEach((text, seq) => insert.run(crypto.randomUUID(), projectId, vehicleId, sessionId, seq, 0, text, videos[seq] ?? null));
}

/** Runs `work` while every track insert fails. */
async function withFailingInserts<T>(work: () => Promise<T>): Promise<T> {
  const db = await getDatabase();
  await db.execute("CREATE TRIGGER fail_trace BEFORE INSERT ON rov_traces BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  try {
    return await work();
  } finally {
    await db.execute('DROP TRIGGER IF EXISTS fail_trace');
  }
}

describe('saving a recorded dive', () => {
  it('takes the session id, clears its rows, and gives a second save of the same samples a random id', async () => {
    const { projectId, vehicleId, store, taken } = await recordedDive(7);
    const [session] = store.openSessions(projectId);
    const first = await saveRecordedDive(projectId, vehicleId, 'Dive 01', taken, null, () => {}, store);
    expect(first).toMatchObject({ id: session.sessionId, projectId, vehicleId, name: 'Dive 01', points: taken, videoPath: null });
    expect(await checkpointRows(projectId)).toEqual([]);
    expect(store.isOpen(session.sessionId)).toBe(false);
    const second = await saveRecordedDive(projectId, vehicleId, 'Dive 01 again', taken, null, () => {}, store);
    expect(second.id).not.toBe(first.id);
    expect((await listTraces(projectId, store)).map((t) => t.name)).toEqual(['Dive 01', 'Dive 01 again']);
  });

  it('never lets a checkpoint queued at stop land after the clearing', async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const real = new CheckpointStore();
    // Writes wait on a gate, so the last one is still pending when the save starts.
    const slow = new CheckpointStore(async (row) => {
      await gate;
      await (real as unknown as { write: (r: typeof row) => Promise<void> }).write(row);
    });
    const { projectId, vehicleId, taken } = await recordedDive(3, slow);
    const saving = saveRecordedDive(projectId, vehicleId, 'Dive', taken, null, () => {}, slow);
    await new Promise((r) => setTimeout(r, 20));
    release();
    await saving;
    expect(await checkpointRows(projectId)).toEqual([]);
  });

  const handoffs: { name: string; move: 'ok' | 'refused' | 'refused-file-there'; kept: boolean }[] = [
    { name: 'kept', move: 'ok', kept: true },
    { name: 'refused', move: 'refused', kept: false },
    { name: 'refused with the file already in place', move: 'refused-file-there', kept: true },
  ];
  it.each(handoffs)('hands the staged video over: $name', async ({ move, kept }) => {
    const { projectId, vehicleId, store, taken } = await recordedDive(2);
    const [session] = store.openSessions(projectId);
    const relative = traceVideoPath(projectId, session.sessionId);
    if (move === 'refused-file-there') {
      const onDisk = nodeHost.appDataPath(relative);
      mkdirSync(path.dirname(onDisk), { recursive: true });
      writeFileSync(onDisk, 'mp4');
    }
    finalize.refuse = move !== 'ok';
    const warnings: string[] = [];
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const staged = { stagingPath: '/tmp/velmora3-video-1.mp4', offsetMs: -1200, sourceKind: 'rtsp' as const };
    const trace = await saveRecordedDive(projectId, vehicleId, 'Dive', taken, staged, (w) => warnings.push(w), store);
    expect(finalize.calls).toEqual([[staged.stagingPath, path.join(nodeHost.appDataPath(''), relative)]]);
    expect(trace).toMatchObject(kept ? { videoPath: relative, videoOffsetMs: -1200, videoSourceKind: 'rtsp' } : { videoPath: null, videoOffsetMs: null, videoSourceKind: null });
    expect(warnings).toEqual(kept ? [] : ['The video could not be kept (No such file: /tmp/velmora3-video-1.mp4). The dive is saved without it.']);
  });

  it('stores the vehicle only when it is one of the project\'s own', async () => {
    const { projectId, store, taken } = await recordedDive(2);
    const other = await newVehicle();
    const trace = await saveRecordedDive(projectId, other.vehicleId, 'Dive', taken, null, () => {}, store);
    expect(trace.vehicleId).toBeNull();
  });

  it('throws the insert failure and keeps the rows', async () => {
    const { projectId, vehicleId, store, taken } = await recordedDive(6);
    await withFailingInserts(() => expect(saveRecordedDive(projectId, vehicleId, 'Dive', taken, null, () => {}, store)).rejects.toThrow('database or disk is full'));
    expect((await checkpointRows(projectId)).length).toBeGreaterThan(0);
    expect((await saveRecordedDive(projectId, vehicleId, 'Dive', taken, null, () => {}, store)).points).toEqual(taken);
  });
});

describe('giving up a dive', () => {
  it('discard forgets the sessions and deletes their rows', async () => {
    const { projectId, store, taken } = await recordedDive(6);
    await discardDiveCheckpoints(taken, store);
    expect(await checkpointRows(projectId)).toEqual([]);
    expect(store.openSessions(projectId)).toEqual([]);
    expect(await listTraces(projectId, store)).toEqual([]);
  });

  it('release keeps the rows, and the next listing recovers the dive', async () => {
    const { projectId, store, taken } = await recordedDive(6);
    expect(await listTraces(projectId, store)).toEqual([]);
    releaseDiveCheckpoints(taken, store);
    const [trace] = await listTraces(projectId, store);
    expect(trace.points).toEqual(taken);
    await deleteTrace(trace.id);
    expect(await listTraces(projectId, store)).toEqual([]);
  });
});

describe('recovery at listing', () => {
  const at = (iso: string, n: number): TraceSample[] => samples(Date.parse(iso), n);
  const json = (s: TraceSample[]) => JSON.stringify(s);
  beforeEach(() => vi.stubEnv('TZ', 'Europe/Paris'));
  afterEach(() => vi.unstubAllEnvs());

  const cases: {
    name: string;
    vehicle: 'own' | 'deleted' | 'other project' | 'none';
    texts: string[];
    want: { name: string; points: number; vehicle: 'own' | null } | null;
  }[] = [
    { name: 'named in local time, its vehicle kept', vehicle: 'own', texts: [json(at('2026-03-05T13:59:58Z', 3))], want: { name: 'Recovered dive · 2026-03-05 14:59', points: 3, vehicle: 'own' } },
    { name: 'a deleted vehicle', vehicle: 'deleted', texts: [json(at('2026-07-01T22:30:00Z', 2))], want: { name: 'Recovered dive · 2026-07-02 00:30', points: 2, vehicle: null } },
    { name: "another project's vehicle", vehicle: 'other project', texts: [json(at('2026-03-05T08:00:00Z', 2))], want: { name: 'Recovered dive · 2026-03-05 09:00', points: 2, vehicle: null } },
    { name: 'a row of bad JSON skipped', vehicle: 'own', texts: [json(at('2026-03-05T08:00:00Z', 2)), '[{"timestamp":', json(at('2026-03-05T08:00:05Z', 1))], want: { name: 'Recovered dive · 2026-03-05 09:00', points: 3, vehicle: 'own' } },
    { name: 'one sample: deleted without a track', vehicle: 'own', texts: [json(at('2026-03-05T08:00:00Z', 1))], want: null },
  ];
  it.each(cases)('$name', async ({ vehicle, texts, want }) => {
    const { projectId, vehicleId } = await newVehicle();
    const other = await newVehicle();
    const stored = vehicle === 'own' ? vehicleId : vehicle === 'other project' ? other.vehicleId : vehicle === 'deleted' ? 'gone' : null;
    const sessionId = crypto.randomUUID();
    await seedCheckpoints(projectId, stored, sessionId, texts);
    const traces = await listTraces(projectId, new CheckpointStore());
    expect(await checkpointRows(projectId)).toEqual([]);
    if (!want) return expect(traces).toEqual([]);
    expect(traces).toHaveLength(1);
    expect(traces[0]).toMatchObject({ id: sessionId, name: want.name, vehicleId: want.vehicle === 'own' ? vehicleId : null, videoPath: null });
    expect(traces[0].points).toHaveLength(want.points);
  });

  it('skips the sessions still open in this page', async () => {
    const { projectId, store } = await recordedDive(6);
    expect(await listTraces(projectId, store)).toEqual([]);
    expect((await checkpointRows(projectId)).length).toBe(2);
  });

  it('inserts once for two listings at the same time', async () => {
    const { projectId, vehicleId } = await newVehicle();
    await seedCheckpoints(projectId, vehicleId, crypto.randomUUID(), [json(at('2026-03-05T08:00:00Z', 4))]);
    const store = new CheckpointStore();
    const [a, b] = await Promise.all([listTraces(projectId, store), listTraces(projectId, store)]);
    expect(a).toHaveLength(1);
    expect(b).toEqual(a);
    expect(await listTraces(projectId, store)).toEqual(a);
  });

  it('keeps the rows when the insert fails, and recovers them at the next listing', async () => {
    const { projectId, vehicleId } = await newVehicle();
    const sessionId = crypto.randomUUID();
    await seedCheckpoints(projectId, vehicleId, sessionId, [json(at('2026-03-05T08:00:00Z', 4))]);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await withFailingInserts(() => listTraces(projectId, new CheckpointStore()))).toEqual([]);
    expect(errors.mock.calls[0][0]).toBe('Could not recover an unsaved dive:');
    expect((await checkpointRows(projectId)).length).toBe(1);
    expect((await listTraces(projectId, new CheckpointStore())).map((t) => t.id)).toEqual([sessionId]);
  });

  it('lists a track whose samples do not parse without them, with one warning', async () => {
    const projectId = (await dbInsertProject('Survey', '')).id;
    nodeHost.database().raw().prepare("INSERT INTO rov_traces (id, project_id, name, points, created_at) VALUES ('bad', ?, 'Dive 02', '{oops', 'now')").run(projectId);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const traces = await listTraces(projectId, new CheckpointStore());
    expect(traces).toMatchObject([{ id: 'bad', name: 'Dive 02', points: [] }]);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(String(warn.mock.calls[0][0])).toContain('bad');
  });

  it('records the deletion of a vehicle as no vehicle on its tracks', async () => {
    const { projectId, vehicleId, store, taken } = await recordedDive(2);
    await saveRecordedDive(projectId, vehicleId, 'Dive', taken, null, () => {}, store);
    await dbDeleteVehicleRows(vehicleId);
    expect((await listTraces(projectId, store))[0].vehicleId).toBeNull();
    expect(existsSync(nodeHost.appDataPath(''))).toBe(true);
  });
});

describe('recovery of a dive recorded with video', () => {
  const first = Date.parse('2026-03-05T08:00:00Z');
  const staged = (stagingPath: string, startedAt: number, sourceKind = 'rtsp') => JSON.stringify({ stagingPath, recordingStartedAtMs: startedAt, sourceKind });
  const cases: {
    name: string;
    /** The video column of each row, oldest first. */
    videos: (string | null)[];
    move: 'ok' | 'refused' | 'refused-file-there';
    want: { stagingPath: string; offsetMs: number; kind: string } | null;
    logged?: boolean;
  }[] = [
    { name: 'kept, its offset rounded to whole ms', videos: [null, staged('/tmp/velmora3-video-a.mp4', first + 1600.4)], move: 'ok', want: { stagingPath: '/tmp/velmora3-video-a.mp4', offsetMs: 1600, kind: 'rtsp' } },
    { name: 'a start before the first sample, rounded half up', videos: [staged('/tmp/velmora3-video-b.mp4', first - 250.5, 'avfoundation')], move: 'ok', want: { stagingPath: '/tmp/velmora3-video-b.mp4', offsetMs: -250, kind: 'avfoundation' } },
    { name: 'the file gone: logged, stored without it', videos: [staged('/tmp/velmora3-video-c.mp4', first + 900)], move: 'refused', want: null, logged: true },
    { name: 'the file moved by an earlier attempt: kept', videos: [staged('/tmp/velmora3-video-d.mp4', first + 900)], move: 'refused-file-there', want: { stagingPath: '/tmp/velmora3-video-d.mp4', offsetMs: 900, kind: 'rtsp' } },
    { name: 'the latest row names none', videos: [staged('/tmp/velmora3-video-e.mp4', first), null], move: 'ok', want: null },
    { name: 'no row names one', videos: [null, null], move: 'ok', want: null },
    { name: 'an unreadable video text', videos: [null, '{"stagingPath": 3}'], move: 'ok', want: null },
    { name: 'an unknown source kind', videos: [null, staged('/tmp/velmora3-video-f.mp4', first, 'hdmi')], move: 'ok', want: null },
  ];
  it.each(cases)('$name', async ({ videos, move, want, logged }) => {
    const { projectId, vehicleId } = await newVehicle();
    const sessionId = crypto.randomUUID();
    const relative = traceVideoPath(projectId, sessionId);
    if (move === 'refused-file-there') {
      const onDisk = nodeHost.appDataPath(relative);
      mkdirSync(path.dirname(onDisk), { recursive: true });
      writeFileSync(onDisk, 'mp4');
    }
    finalize.refuse = move !== 'ok';
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const texts = videos.map((_, i) => JSON.stringify(samples(first + i * 5000, 3)));
    await seedCheckpoints(projectId, vehicleId, sessionId, texts, videos);
    const [trace] = await listTraces(projectId, new CheckpointStore());
    expect(trace.id).toBe(sessionId);
    expect(trace.name).toMatch(/^Recovered dive · /);
    expect(trace.points).toHaveLength(3 * videos.length);
    expect(await checkpointRows(projectId)).toEqual([]);
    const named = want ?? (move === 'refused' ? { stagingPath: '/tmp/velmora3-video-c.mp4' } : null);
    expect(finalize.calls).toEqual(named ? [[named.stagingPath, path.join(nodeHost.appDataPath(''), relative)]] : []);
    expect({ videoPath: trace.videoPath, videoOffsetMs: trace.videoOffsetMs, videoSourceKind: trace.videoSourceKind }).toEqual(
      want ? { videoPath: relative, videoOffsetMs: want.offsetMs, videoSourceKind: want.kind } : { videoPath: null, videoOffsetMs: null, videoSourceKind: null },
    );
    expect(warn.mock.calls.map((c) => c[0])).toEqual(logged ? ['Could not keep the video of a recovered dive:'] : []);
  });

  it('leaves a released session alone while this page still holds its video', async () => {
    fakeClock();
    const store = new CheckpointStore();
    const target = await newVehicle();
    const recorder = new TraceRecorder(target, { store });
    recorder.setStateProvider(liveState);
    recorder.start();
    const video = { stagingPath: '/tmp/velmora3-video-g.mp4', recordingStartedAtMs: Date.now() + 1600, sourceKind: 'rtsp' as const };
    recorder.setVideo(video);
    vi.advanceTimersByTime(6000);
    // A vehicle deleted mid-dive: its recorder is disposed while the encoder still writes.
    recorder.dispose();
    vi.useRealTimers();
    expect(await listTraces(target.projectId, store)).toEqual([]);
    expect(finalize.calls).toEqual([]);
    expect((await checkpointRows(target.projectId)).length).toBe(2);
    recorder.setVideo(null);
    const [trace] = await listTraces(target.projectId, store);
    expect(trace).toMatchObject({ videoPath: traceVideoPath(target.projectId, trace.id), videoOffsetMs: 1600, videoSourceKind: 'rtsp' });
    expect(finalize.calls.map((c) => c[0])).toEqual([video.stagingPath]);
  });
});
