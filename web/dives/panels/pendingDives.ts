import { discardDiveCheckpoints, releaseDiveCheckpoints } from '../recording/traceStore';
import type { TraceSample } from '../recording/types';
import type { StagedVideo } from '../../video';
import type { DiveVideoCalls, EndedRecording } from '../recording/diveVideoHold';

export const UNTITLED = 'Untitled track';

export const errorText = (error: unknown): string => {
  const text = error instanceof Error ? error.message : error === undefined || error === null ? '' : String(error);
  return text.trim() ? text : 'Unknown error';
};

export const savedName = (nom: string): string => nom.trim() || UNTITLED;

export const saveFailureText = (error: string): string => `Could not save this dive: ${error}`;

export const moreWaitingText = (n: number): string => `${n} more ${n === 1 ? 'dive waits' : 'dives wait'} to be saved after this one.`;

/** The staged video of a track, its offset from the first sample. */
export function stagedVideo(ended: EndedRecording | null, samples: readonly TraceSample[]): StagedVideo | null {
  if (!ended || samples.length === 0) return null;
  return { stagingPath: ended.stagingPath, offsetMs: ended.recordingStartedAtMs - samples[0].timestamp, sourceKind: ended.sourceKind };
}

const logText = (error: unknown) => (error instanceof Error ? error.message : String(error));

export async function discardVideoFile(stagingPath: string, video: DiveVideoCalls): Promise<void> {
  try {
    await video.discardStagedVideo(stagingPath);
  } catch (error) {
    console.error("Could not delete the discarded dive's video:", logText(error));
  }
}

/** Deletes what a discarded dive left; each failure is only logged, the rest still goes. */
export async function cleanUpDiscarded(tracks: readonly { samples: TraceSample[]; video: StagedVideo | null }[], video: DiveVideoCalls): Promise<void> {
  for (const track of tracks) {
    if (track.video) await discardVideoFile(track.video.stagingPath, video);
    try {
      await discardDiveCheckpoints(track.samples);
    } catch (error) {
      console.error("Could not clear the discarded dive's checkpoints:", logText(error));
    }
  }
}

/**
 * A save the closing panel could not finish: logged, and the dive's sessions are let go so the
 * next listing of the project recovers it from its checkpoints.
 */
export function closingSaveFailed(name: string, error: unknown, tracks: readonly { samples: TraceSample[] }[]): void {
  console.error(`Dive "${name}" could not be saved when the panel closed: ${errorText(error)}`);
  for (const track of tracks) releaseDiveCheckpoints(track.samples);
}
