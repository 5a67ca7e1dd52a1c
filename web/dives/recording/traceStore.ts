import { dbDeleteCheckpointSession, dbDeleteTrace, dbInsertTrace, dbSelectTrace, dbSelectTraceCheckpoints, dbSelectTraces } from '../../data';
import type { StagedVideo } from '../../video';
import { checkpointStore, type CheckpointStore } from './checkpointStore';
import { keepStagedVideo } from './keepStagedVideo';
import { recoverDives } from './recoverDives';
import { rowToTrace, traceToRow, type TraceRow } from './traceRows';
import type { Trace, TraceSample } from './types';
import { vehicleOfProject } from './vehicleOfProject';

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

const recoveries = new Map<string, Promise<void>>();

// A second listing while one recovers shares it, so a session is never inserted twice.
function recoverOnce(projectId: string, store: CheckpointStore): Promise<void> {
  let running = recoveries.get(projectId);
  if (!running) {
    running = recoverDives(projectId, store).finally(() => recoveries.delete(projectId));
    recoveries.set(projectId, running);
  }
  return running;
}

/** The project's tracks, oldest first, after unsaved dives were recovered. */
export async function listTraces(projectId: string, store: CheckpointStore = checkpointStore): Promise<Trace[]> {
  try {
    await recoverOnce(projectId, store);
  } catch (error) {
    console.error('Could not recover an unsaved dive:', error);
  }
  return (await dbSelectTraces<TraceRow>(projectId)).map(rowToTrace);
}

export async function deleteTrace(id: string): Promise<void> {
  await dbDeleteTrace(id);
}

/** Open sessions of the dive that starts with these samples, this vehicle's when it has some. */
function candidateSessions(store: CheckpointStore, projectId: string, vehicleId: string | null, samples: readonly TraceSample[]) {
  if (samples.length === 0) return [];
  const first = samples[0].timestamp;
  const same = store.openSessions(projectId).filter((s) => s.firstTimestampMs === first);
  const own = same.filter((s) => s.vehicleId === vehicleId);
  return own.length > 0 ? own : same;
}

async function keepVideo(projectId: string, traceId: string, video: StagedVideo, onWarning: (message: string) => void) {
  const kept = await keepStagedVideo(projectId, traceId, video.stagingPath);
  if ('videoPath' in kept) return kept.videoPath;
  const warning = `The video could not be kept (${errorText(kept.error)}). The dive is saved without it.`;
  console.warn(warning);
  onWarning(warning);
  return null;
}

export async function saveRecordedDive(
  projectId: string,
  vehicleId: string | null,
  name: string,
  samples: TraceSample[],
  video: StagedVideo | null,
  onWarning: (message: string) => void = () => {},
  store: CheckpointStore = checkpointStore,
): Promise<Trace> {
  const candidates = candidateSessions(store, projectId, vehicleId, samples);
  const sessionId = candidates[0]?.sessionId;
  const id = sessionId && !(await dbSelectTrace(sessionId)) ? sessionId : crypto.randomUUID();
  const videoPath = video ? await keepVideo(projectId, id, video, onWarning) : null;
  const row = await dbInsertTrace<TraceRow>(
    traceToRow({
      id,
      projectId,
      vehicleId: await vehicleOfProject(projectId, vehicleId),
      name,
      points: samples,
      videoPath,
      videoOffsetMs: videoPath && video ? video.offsetMs : null,
      videoSourceKind: videoPath && video ? video.sourceKind : null,
    }),
  );
  if (samples.length > 0) {
    try {
      await clearSavedCheckpoints(store, projectId, candidates.map((c) => c.sessionId), samples[0].timestamp);
    } catch (error) {
      console.error('Could not clear the checkpoints of a saved dive:', error);
    }
  }
  return rowToTrace(row);
}

async function clearSavedCheckpoints(store: CheckpointStore, projectId: string, sessionIds: string[], firstTimestampMs: number) {
  if (sessionIds.length > 0) {
    for (const sessionId of sessionIds) await clearSession(store, sessionId);
    return;
  }
  await store.settleReleased();
  const rows = await dbSelectTraceCheckpoints<{ session_id: string; first_timestamp_ms: number }>(projectId);
  const stale = new Set(rows.filter((r) => r.first_timestamp_ms === firstTimestampMs && !store.isOpen(r.session_id)).map((r) => r.session_id));
  for (const sessionId of stale) await dbDeleteCheckpointSession(sessionId);
}

async function clearSession(store: CheckpointStore, sessionId: string) {
  await store.settle(sessionId);
  store.forget(sessionId);
  // A write queued while the first one settled is waited for as well.
  await store.settle(sessionId);
  await dbDeleteCheckpointSession(sessionId);
}

/** The open sessions of a dive the crew threw away, with their rows. */
export async function discardDiveCheckpoints(samples: readonly TraceSample[], store: CheckpointStore = checkpointStore): Promise<void> {
  if (samples.length === 0) return;
  const first = samples[0].timestamp;
  for (const s of store.openSessionsStartingAt(first)) await clearSession(store, s);
}

/** Forgets a dive's open sessions and keeps their rows, so the next listing recovers it. */
export function releaseDiveCheckpoints(samples: readonly TraceSample[], store: CheckpointStore = checkpointStore): void {
  if (samples.length === 0) return;
  for (const s of store.openSessionsStartingAt(samples[0].timestamp)) store.release(s);
}
