import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { getDatabase } from '../../data';
import { nodeHost } from '../../data/testing';
import type { VehicleState } from '../../fleet/vehicleState';
import { CheckpointStore } from './checkpointStore';
import { checkpointRows, fakeClock, liveState, newVehicle, rowSamples } from './recordingTestKit';
import { TraceRecorder } from './TraceRecorder';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function recorderOn(store = new CheckpointStore()) {
  const target = await newVehicle();
  return { ...target, store, recorder: new TraceRecorder(target, { store }) };
}

describe('the track recorder', () => {
  // Each case: the state at each second (a fix age in ms, or null for no state), the samples kept
  // (their second) and which of them carry gapBefore.
  const cases: { name: string; ages: (number | null)[]; kept: number[]; gaps: number[]; positionOnly?: boolean }[] = [
    { name: 'no state at all', ages: [null, null, null], kept: [], gaps: [] },
    { name: 'a 6 s old fix is skipped, the next fresh sample flagged', ages: [0, 0, 6000, 0, 0], kept: [0, 1, 3, 4], gaps: [3] },
    { name: 'a gap at the start flags nothing', ages: [6000, 7000, 0, 0], kept: [2, 3], gaps: [] },
    { name: 'no state is no gap', ages: [0, null, 0], kept: [0, 2], gaps: [] },
    { name: 'the position time counts before the state time', ages: [0, 6000, 0], kept: [0, 2], gaps: [2], positionOnly: true },
  ];
  it.each(cases)('samples: $name', async ({ ages, kept, gaps, positionOnly }) => {
    fakeClock();
    const { recorder, store, projectId } = await recorderOn();
    const t0 = Date.now();
    let second = 0;
    recorder.setStateProvider((): VehicleState | null => {
      const age = ages[second];
      if (age === null || age === undefined) return null;
      const fixAt = Date.now() - age;
      // A state refreshed now whose position is old: only positionTimestamp tells.
      return positionOnly ? { ...liveState(), timestamp: Date.now(), positionTimestamp: fixAt } : { ...liveState(), timestamp: fixAt };
    });
    recorder.start();
    for (second = 1; second < ages.length; second++) vi.advanceTimersByTime(1000);
    const taken = recorder.stop();
    expect(taken.map((s) => (s.timestamp - t0) / 1000)).toEqual(kept);
    expect(taken.filter((s) => s.gapBefore).map((s) => (s.timestamp - t0) / 1000)).toEqual(gaps);
    expect(taken.every((s) => s.gapBefore === undefined || s.gapBefore === true)).toBe(true);
    if (kept.length === 0) expect(store.openSessions(projectId)).toEqual([]);
    vi.useRealTimers();
    await store.settleReleased();
    expect(rowSamples(await checkpointRows(projectId))).toEqual(taken);
  });

  it('checkpoints a 12 s recording at 5 s, 10 s and at stop, each sample once', async () => {
    fakeClock();
    const { recorder, store, projectId, vehicleId } = await recorderOn();
    recorder.setStateProvider(liveState);
    recorder.start();
    expect(recorder.getDebutMs()).toBe(Date.now());
    const sizes: number[] = [];
    for (let s = 1; s <= 12; s++) {
      vi.advanceTimersByTime(1000);
      if (s === 5 || s === 10) {
        const [session] = store.openSessions(projectId);
        await store.settle(session.sessionId);
        sizes.push((await checkpointRows(projectId)).length);
      }
    }
    const taken = recorder.stop();
    expect(recorder.isRecording()).toBe(false);
    expect(recorder.getDebutMs()).toBeNull();
    const [session] = store.openSessions(projectId);
    expect(session).toMatchObject({ vehicleId, firstTimestampMs: taken[0].timestamp });
    await store.settle(session.sessionId);
    const rows = await checkpointRows(projectId);
    expect(sizes).toEqual([1, 2]);
    expect(taken).toHaveLength(13);
    expect(rows.map((r) => [r.seq, JSON.parse(r.points).length])).toEqual([[0, 6], [1, 5], [2, 2]]);
    expect(rows.every((r) => r.session_id === session.sessionId && r.first_timestamp_ms === taken[0].timestamp && r.vehicle_id === vehicleId)).toBe(true);
    expect(rowSamples(rows)).toEqual(taken);
  });

  it('logs a failed checkpoint, writes the later rows in order, and tells its listeners once a streak', async () => {
    fakeClock();
    const { recorder, store, projectId } = await recorderOn();
    const db = await getDatabase();
    const heard: string[] = [];
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const unsubscribe = store.onCheckpointFailure((message) => heard.push(message));
    const failSeq = async (seqs: number[]) => {
      await db.execute('DROP TRIGGER IF EXISTS fail_checkpoint');
      if (seqs.length) {
        await db.execute(
          `CREATE TRIGGER fail_checkpoint BEFORE INSERT ON rov_trace_checkpoints WHEN NEW.seq IN (${seqs.join(',')}) BEGIN SELECT RAISE(ABORT, 'disk is full'); END`,
        );
      }
    };
    // Rows 1 and 2 fail (one streak), 3 lands, 4 fails (a new streak), 5 lands; 31 samples in all.
    await failSeq([1, 2, 4]);
    recorder.setStateProvider(liveState);
    recorder.start();
    vi.advanceTimersByTime(30_000);
    const taken = recorder.stop();
    const [session] = store.openSessions(projectId);
    await store.settle(session.sessionId);
    await failSeq([]);
    unsubscribe();
    const rows = await checkpointRows(projectId);
    expect(rows.map((r) => r.seq)).toEqual([0, 3, 5]);
    expect(errors.mock.calls.filter((c) => c[0] === 'Could not checkpoint the dive being recorded:')).toHaveLength(3);
    expect(heard).toHaveLength(2);
    expect(heard[0]).toContain('disk is full');
    expect(rowSamples(rows).map((s) => s.timestamp)).toEqual(
      taken.map((s) => s.timestamp).filter((_, i) => !(i >= 6 && i < 16) && !(i >= 21 && i < 26)),
    );
  });

  it('keeps the session open at stop while it has samples; dispose releases it and leaves its rows', async () => {
    fakeClock();
    const { recorder, store, projectId } = await recorderOn();
    recorder.setStateProvider(liveState);
    recorder.start();
    vi.advanceTimersByTime(3000);
    recorder.stop();
    const [kept] = store.openSessions(projectId);
    expect(store.isOpen(kept.sessionId)).toBe(true);
    recorder.start();
    // A second start while running changes nothing.
    recorder.start();
    vi.advanceTimersByTime(2000);
    recorder.dispose();
    vi.useRealTimers();
    await store.settleReleased();
    const sessions = store.openSessions(projectId).map((s) => s.sessionId);
    expect(sessions).toEqual([kept.sessionId]);
    const rows = await checkpointRows(projectId);
    expect(new Set(rows.map((r) => r.session_id)).size).toBe(2);
    expect(rowSamples(rows)).toHaveLength(4 + 3);
  });

  it('writes nothing without a target', () => {
    fakeClock();
    const store = new CheckpointStore(() => Promise.reject(new Error('no write expected')));
    const recorder = new TraceRecorder(null, { store });
    recorder.setStateProvider(liveState);
    recorder.start();
    vi.advanceTimersByTime(6000);
    expect(recorder.getSampleCount()).toBe(7);
    expect(recorder.stop()).toHaveLength(7);
  });
});

describe('the video a recording names', () => {
  it('is carried by the rows written after it is set, and by none once cleared or at a new start', async () => {
    fakeClock();
    const { recorder, store, projectId } = await recorderOn();
    const video = { stagingPath: '/tmp/velmora3-video-1.mp4', recordingStartedAtMs: Date.now() + 1600.25, sourceKind: 'rtsp' as const };
    recorder.setStateProvider(liveState);
    recorder.start();
    vi.advanceTimersByTime(5000); // row 0, before the video
    recorder.setVideo(video);
    vi.advanceTimersByTime(5000); // row 1
    video.stagingPath = '/tmp/changed-after.mp4'; // the recorder keeps its own copy
    vi.advanceTimersByTime(5000); // row 2
    recorder.setVideo(null);
    vi.advanceTimersByTime(5000); // row 3
    recorder.stop();
    recorder.setVideo(video);
    recorder.start();
    vi.advanceTimersByTime(5000); // the next session's row 0
    recorder.stop();
    vi.useRealTimers();
    for (const { sessionId } of store.openSessions(projectId)) await store.settle(sessionId);
    const rows = await (await getDatabase()).select<{ seq: number; video: string | null }>(
      'SELECT seq, video FROM rov_trace_checkpoints WHERE project_id = $1 ORDER BY first_timestamp_ms, seq',
      [projectId],
    );
    const named = { stagingPath: '/tmp/velmora3-video-1.mp4', recordingStartedAtMs: video.recordingStartedAtMs, sourceKind: 'rtsp' };
    expect(rows.map((r) => [r.seq, r.video === null ? null : JSON.parse(r.video)])).toEqual([
      [0, null],
      [1, named],
      [2, named],
      [3, null],
      [0, null],
    ]);
  });
});
