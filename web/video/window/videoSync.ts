import type { VideoSyncPayload } from '../types';

/** The replay and the picture may drift this far before the picture is moved. */
export const SEEK_THRESHOLD_SEC = 0.2;

/** Brings the recording to the replay's time, play state and speed. */
export function applyVideoSync(video: HTMLVideoElement | null, { playing, targetTimeSec, playbackRate }: VideoSyncPayload): void {
  if (!video) return;
  const wanted = Number.isFinite(targetTimeSec) ? targetTimeSec : 0;
  const target = Number.isFinite(video.duration) ? Math.min(Math.max(0, wanted), video.duration) : Math.max(0, wanted);
  if (Math.abs(video.currentTime - target) > SEEK_THRESHOLD_SEC) video.currentTime = target;
  if (playbackRate !== undefined && Number.isFinite(playbackRate) && playbackRate > 0 && video.playbackRate !== playbackRate) {
    try {
      video.playbackRate = playbackRate;
    } catch {
      // A rate the engine does not take leaves the last one.
    }
  }
  if (playing && video.paused) {
    try {
      // A refused play leaves the picture paused, as a replay without video would be.
      void Promise.resolve(video.play()).catch(() => {});
    } catch {
      // Engines without media playback.
    }
  } else if (!playing && !video.paused) {
    video.pause();
  }
}
