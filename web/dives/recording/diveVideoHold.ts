import {
  discardStagedVideo,
  startVideoPreview,
  startVideoRecording,
  stopVideo,
  tempVideoRecordingPath,
  type RecordingStart,
  type VideoSource,
} from '../../video';
import type { SessionVideo } from './types';

/** The encoder calls a hold makes; tests give fakes. */
export interface DiveVideoCalls {
  tempVideoRecordingPath: () => Promise<string>;
  startVideoRecording: (source: VideoSource, recordingPath: string) => Promise<RecordingStart>;
  startVideoPreview: (source: VideoSource) => Promise<void>;
  stopVideo: () => Promise<void>;
  discardStagedVideo: (stagingPath: string) => Promise<void>;
}

const hostVideoCalls: DiveVideoCalls = { tempVideoRecordingPath, startVideoRecording, startVideoPreview, stopVideo, discardStagedVideo };

/** The one staged recording of a window; its path and start are null until the encoder answers. */
export interface HeldVideo {
  vehicle: string;
  stagingPath: string | null;
  source: VideoSource;
  recordingStartedAtMs: number | null;
}

/** A recording that ended with its hold, ready to be kept with a track or thrown away. */
export type EndedRecording = SessionVideo;

/** The recorder whose checkpoints name the held video, so a crash does not lose the file. */
export interface VideoCheckpointer {
  setVideo: (video: SessionVideo | null) => void;
}

export interface VideoStartOutcome {
  /** Null when it started, or when the dive moved on and the answer was voided. */
  error: string | null;
}

export interface DiveVideoHold {
  readonly video: DiveVideoCalls;
  held: () => HeldVideo | null;
  /** A vehicle's start counter: every start and stop moves it, so a late answer knows it is stale. */
  counter: (vehicle: string) => number;
  bump: (vehicle: string) => number;
  /**
   * Takes the hold for the vehicle and records the source; refused (false) while it is taken.
   * The recorder's checkpoints name the video from its start's answer until the hold lets it go.
   */
  startRecording: (
    vehicle: string,
    source: VideoSource,
    onActive: () => void,
    recorder?: VideoCheckpointer | null,
  ) => { started: boolean; outcome: Promise<VideoStartOutcome> };
  /** Lets the vehicle's hold go and restarts the preview in the background, which ends the encoder's file. */
  release: (vehicle: string) => EndedRecording | null;
  /** Lets any hold go, waits for the preview's restart and answers the staged file. */
  endHeldRecording: () => Promise<EndedRecording | null>;
  /**
   * The window is going: no preview is restarted from now on, and the encoder is stopped once the
   * restarts under way are through, when a preview was running or this hold started one.
   */
  close: (previewing: boolean) => Promise<void>;
  /** Called on every change of the hold. */
  subscribe: (listener: () => void) => () => void;
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** One per window: the panels come and go, the recording and its counters stay. */
export function createDiveVideoHold(video: DiveVideoCalls = hostVideoCalls): DiveVideoHold {
  let current: HeldVideo | null = null;
  const counters = new Map<string, number>();
  const listeners = new Set<() => void>();
  const changed = () => {
    for (const listener of [...listeners]) listener();
  };

  const counter = (vehicle: string) => counters.get(vehicle) ?? 0;
  // The recorder each claim named its video to; a claim clears only what it set itself.
  const named = new Map<HeldVideo, VideoCheckpointer>();
  const unname = (claim: HeldVideo) => {
    named.get(claim)?.setVideo(null);
    named.delete(claim);
  };

  let closed = false;
  let encoderStarted = false;
  const restarts = new Set<Promise<void>>();

  async function stopEncoder(): Promise<void> {
    await video.stopVideo().catch((stopError) => console.error('Could not stop the video:', errorText(stopError)));
  }

  function restartPreview(source: VideoSource): Promise<void> {
    const restart = restartOrStop(source).finally(() => restarts.delete(restart));
    restarts.add(restart);
    return restart;
  }

  // After the window closed, a recording still ending is stopped instead: its file is closed all
  // the same, and no preview is left running with nobody watching.
  async function restartOrStop(source: VideoSource): Promise<void> {
    if (closed) return stopEncoder();
    try {
      await video.startVideoPreview(source);
    } catch (error) {
      console.warn('Could not restart the video preview, stopping the video:', errorText(error));
      await stopEncoder();
    }
  }

  async function discard(stagingPath: string): Promise<void> {
    await video.discardStagedVideo(stagingPath).catch((error) => console.error("Could not delete a voided dive's video:", errorText(error)));
  }

  function take(vehicle: string): EndedRecording | null {
    const hold = current;
    if (!hold || hold.vehicle !== vehicle) return null;
    current = null;
    unname(hold);
    changed();
    if (hold.stagingPath === null || hold.recordingStartedAtMs === null) return null;
    return { stagingPath: hold.stagingPath, recordingStartedAtMs: hold.recordingStartedAtMs, sourceKind: hold.source.kind };
  }

  async function record(claim: HeldVideo, mark: number, onActive: () => void, recorder: VideoCheckpointer | null): Promise<VideoStartOutcome> {
    let stagingPath: string | null = null;
    const stale = () => current !== claim || counter(claim.vehicle) !== mark;
    try {
      stagingPath = await video.tempVideoRecordingPath();
      encoderStarted = true;
      const started = await video.startVideoRecording(claim.source, stagingPath);
      if (stale()) {
        // The dive stopped before the encoder answered: its file belongs to no dive. The restart
        // closes the file first, so the host deletes a finished file.
        await restartPreview(claim.source);
        await discard(stagingPath);
        return { error: null };
      }
      claim.stagingPath = stagingPath;
      claim.recordingStartedAtMs = started.recordingStartedAtMs;
      if (recorder) {
        recorder.setVideo({ stagingPath, recordingStartedAtMs: started.recordingStartedAtMs, sourceKind: claim.source.kind });
        named.set(claim, recorder);
      }
      changed();
      onActive();
      return { error: null };
    } catch (error) {
      unname(claim);
      if (stagingPath !== null) await discard(stagingPath);
      if (stale()) return { error: null };
      current = null;
      changed();
      return { error: errorText(error) };
    }
  }

  return {
    video,
    held: () => current,
    counter,
    bump: (vehicle) => {
      const next = counter(vehicle) + 1;
      counters.set(vehicle, next);
      return next;
    },
    startRecording: (vehicle, source, onActive, recorder = null) => {
      if (current) return { started: false, outcome: Promise.resolve({ error: null }) };
      const claim: HeldVideo = { vehicle, stagingPath: null, source, recordingStartedAtMs: null };
      current = claim;
      changed();
      return { started: true, outcome: record(claim, counter(vehicle), onActive, recorder) };
    },
    release: (vehicle) => {
      const hold = current;
      const ended = take(vehicle);
      // A start still unanswered restarts the preview itself when its answer comes.
      if (ended && hold) void restartPreview(hold.source);
      return ended;
    },
    endHeldRecording: async () => {
      const hold = current;
      if (!hold) return null;
      const ended = take(hold.vehicle);
      if (ended) await restartPreview(hold.source);
      return ended;
    },
    close: async (previewing) => {
      closed = true;
      await Promise.allSettled([...restarts]);
      if (previewing || encoderStarted) await stopEncoder();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
