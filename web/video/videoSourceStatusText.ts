import type { VideoSourceKind } from './types';

/** The one-line summary of the vehicle's video: its feed kind and how far it runs. */
export function videoSourceStatusText(kind: VideoSourceKind, previewing: boolean, recording: boolean): string {
  const feed = kind === 'rtsp' ? 'RTSP' : 'Capture card';
  const state = recording ? 'recording' : previewing ? 'connected' : 'not connected';
  return `${feed} · ${state}`;
}
