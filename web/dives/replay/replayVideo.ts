import { useEffect, useRef } from 'react';
import { isInsideHost } from '../../shell/bridge';
import { emitVideoReplayLoad, emitVideoSync, ensureVideoWindow, type VideoSyncPayload } from '../../video';
import type { Trace } from '../recording/types';

export const VIDEO_SYNC_MS = 200;
export const VIDEO_FAILURE_TEXT = "Couldn't show the dive video: ";

export interface VideoTarget {
  playing: boolean;
  targetTimeSec: number;
}

/** A video that started after the track stays at its start, paused, until the replay reaches it. */
export function trackVideoTarget(elapsedMs: number, playing: boolean, videoOffsetMs: number | null): VideoTarget {
  return diveVideoTarget(elapsedMs, playing, 0, videoOffsetMs);
}

export function diveVideoTarget(
  elapsedMs: number,
  playing: boolean,
  trackOffsetMs: number,
  videoOffsetMs: number | null,
): VideoTarget {
  const s = (elapsedMs - trackOffsetMs - (videoOffsetMs ?? 0)) / 1000;
  return { playing: playing && s >= 0, targetTimeSec: Math.max(0, s) };
}

const isSegment = (part: string) => part !== '' && part !== '.' && part !== '..' && !/[/\\]/.test(part);

/** Rows may come from bundles made elsewhere: only the track's own video file is played. */
export function usableVideoPath(trace: Pick<Trace, 'projectId' | 'videoPath'>): string | null {
  const path = trace.videoPath;
  if (path === null || path === '') return null;
  const parts = path.split('/');
  const own =
    parts.length === 5 &&
    parts[0] === 'projects' &&
    parts[1] === trace.projectId &&
    isSegment(parts[1]) &&
    parts[2] === 'traces' &&
    isSegment(parts[3]) &&
    parts[4] === 'video.mp4';
  if (!own) {
    console.warn(`Replaying without video: the stored video path "${path}" is not this track's own.`);
    return null;
  }
  return path;
}

// The last replay that loaded a video owns the window; the others stop syncing.
let owner: symbol | null = null;

/** Loads the video in the video window and keeps it at `read()` every 200 ms while mounted. */
export function useReplayVideo(videoPath: string | null, read: () => VideoSyncPayload): void {
  const readRef = useRef(read);
  readRef.current = read;
  useEffect(() => {
    if (videoPath === null || !isInsideHost()) return;
    const me = Symbol('replay video');
    let stopped = false;
    let timer: ReturnType<typeof setInterval> | null = null;
    let warned = false;
    const fail = (error: unknown) => {
      if (warned) return;
      warned = true;
      console.error(VIDEO_FAILURE_TEXT, error);
    };
    void (async () => {
      try {
        await ensureVideoWindow();
        if (stopped) return;
        owner = me;
        await emitVideoReplayLoad(videoPath);
      } catch (error) {
        fail(error);
        return;
      }
      if (stopped) return;
      timer = setInterval(() => {
        if (owner !== me) return;
        emitVideoSync(readRef.current()).catch(fail);
      }, VIDEO_SYNC_MS);
    })();
    return () => {
      stopped = true;
      if (timer !== null) clearInterval(timer);
      if (owner === me) {
        owner = null;
        emitVideoReplayLoad(null).catch(fail);
      }
    };
  }, [videoPath]);
}
