import { dbDeleteCheckpointSession, dbInsertTrace, dbSelectTrace, dbSelectTraceCheckpoints } from '../../data';
import type { CheckpointStore } from './checkpointStore';
import { keepStagedVideo } from './keepStagedVideo';
import { parseSamples, SOURCE_KINDS, traceToRow } from './traceRows';
import type { SessionVideo, TraceSample, VideoSourceKind } from './types';
import { vehicleOfProject } from './vehicleOfProject';

interface CheckpointRow {
  session_id: string;
  vehicle_id: string | null;
  seq: number;
  points: string;
  video: string | null;
}

const pad = (n: number) => String(n).padStart(2, '0');

/** "Recovered dive · YYYY-MM-DD HH:MM" in local time. */
export function recoveredDiveName(firstTimestampMs: number): string {
  const d = new Date(firstTimestampMs);
  const date = `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
  return `Recovered dive · ${date} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

/** Turns the checkpoints no recorder of this page holds into tracks. */
export async function recoverDives(projectId: string, store: CheckpointStore): Promise<void> {
  await store.settleReleased();
  const rows = await dbSelectTraceCheckpoints<CheckpointRow>(projectId);
  const sessions = new Map<string, CheckpointRow[]>();
  for (const row of rows) {
    if (store.isInUse(row.session_id)) continue;
    const list = sessions.get(row.session_id);
    if (list) list.push(row);
    else sessions.set(row.session_id, [row]);
  }
  // One dive that cannot be stored must not hold back the others.
  for (const [sessionId, sessionRows] of sessions) {
    try {
      await recoverSession(projectId, sessionId, sessionRows);
    } catch (error) {
      console.error('Could not recover an unsaved dive:', error);
    }
  }
}

async function recoverSession(projectId: string, sessionId: string, rows: CheckpointRow[]): Promise<void> {
  const samples: TraceSample[] = [];
  for (const row of rows) {
    const parsed = parseSamples(row.points);
    if (parsed) samples.push(...parsed);
  }
  // The rows go only once the dive is safe as a track, or when there is no dive to keep.
  if (samples.length >= 2 && !(await dbSelectTrace(sessionId))) {
    const video = sessionVideo(rows[rows.length - 1].video);
    const videoPath = video ? await keepRecoveredVideo(projectId, sessionId, video) : null;
    await dbInsertTrace(
      traceToRow({
        id: sessionId,
        projectId,
        vehicleId: await vehicleOfProject(projectId, rows[0].vehicle_id),
        name: recoveredDiveName(samples[0].timestamp),
        points: samples,
        videoPath,
        videoOffsetMs: videoPath && video ? Math.round(video.recordingStartedAtMs - samples[0].timestamp) : null,
        videoSourceKind: videoPath && video ? video.sourceKind : null,
      }),
    );
  }
  await dbDeleteCheckpointSession(sessionId);
}

/** The video a checkpoint names, or null when it names none or cannot be read. */
export function sessionVideo(text: string | null | undefined): SessionVideo | null {
  if (!text) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null) return null;
  const { stagingPath, recordingStartedAtMs, sourceKind } = parsed as Record<string, unknown>;
  if (typeof stagingPath !== 'string' || stagingPath === '') return null;
  if (typeof recordingStartedAtMs !== 'number' || !Number.isFinite(recordingStartedAtMs)) return null;
  if (typeof sourceKind !== 'string' || !SOURCE_KINDS.includes(sourceKind)) return null;
  return { stagingPath, recordingStartedAtMs, sourceKind: sourceKind as VideoSourceKind };
}

// The host checks the staged path's form itself; a refusal only costs the dive its video.
async function keepRecoveredVideo(projectId: string, traceId: string, video: SessionVideo): Promise<string | null> {
  const kept = await keepStagedVideo(projectId, traceId, video.stagingPath);
  if ('videoPath' in kept) return kept.videoPath;
  console.warn('Could not keep the video of a recovered dive:', kept.error);
  return null;
}
