import { emit, getAllWindowLabels, invoke, listen, path, type UnlistenFn } from '../shell/bridge';
import type {
  RecordingStart,
  VideoDevice,
  VideoPreviewPayload,
  VideoReplayLoadPayload,
  VideoSource,
  VideoSyncPayload,
} from './types';

// Both windows load this module; it stays free of the kit, the scene and the database.

export const VIDEO_WINDOW_LABEL = 'video';
const PREVIEW = 'video-preview';
const SYNC = 'video-sync';
const REPLAY_LOAD = 'video-replay-load';
const WINDOW_READY = 'video-window-ready';

/** How long a new video window has to announce itself. */
export const VIDEO_WINDOW_READY_MS = 10_000;
export const VIDEO_WINDOW_DID_NOT_OPEN = 'The video window did not open.';

export const previewStreamUrl = (port: number): string => `http://127.0.0.1:${port}/stream.mjpg`;

/** Where a window plays a saved dive video from: its own origin streams the file in ranges. */
export const recordingUrl = (videoPath: string): string => `/__velmora/recording?path=${encodeURIComponent(videoPath)}`;

export async function openVideoWindow(): Promise<void> {
  await invoke('video_open_window');
}

export function onVideoWindowReady(handler: () => void): Promise<UnlistenFn> {
  return listen(WINDOW_READY, () => handler());
}

/** Resolves once the video window exists and, when it is new, once its page has announced itself. */
export async function ensureVideoWindow(): Promise<void> {
  if ((await getAllWindowLabels()).includes(VIDEO_WINDOW_LABEL)) {
    await openVideoWindow();
    return;
  }
  let announced = () => {};
  const ready = new Promise<void>((resolve) => (announced = resolve));
  const unlisten = await onVideoWindowReady(() => announced());
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(VIDEO_WINDOW_DID_NOT_OPEN)), VIDEO_WINDOW_READY_MS);
  });
  try {
    await Promise.race([openVideoWindow().then(() => ready), late]);
  } finally {
    clearTimeout(timer);
    unlisten();
  }
}

export async function emitVideoSync(payload: VideoSyncPayload): Promise<void> {
  await emit(SYNC, payload);
}

export function onVideoSync(handler: (payload: VideoSyncPayload) => void): Promise<UnlistenFn> {
  return listen<VideoSyncPayload>(SYNC, (event) => handler(event.payload));
}

export function onVideoPreview(handler: (payload: VideoPreviewPayload) => void): Promise<UnlistenFn> {
  return listen<VideoPreviewPayload>(PREVIEW, (event) => handler(event.payload));
}

export async function emitVideoPreview(payload: VideoPreviewPayload): Promise<void> {
  await emit(PREVIEW, payload);
}

export async function emitVideoReplayLoad(videoPath: string | null): Promise<void> {
  const payload: VideoReplayLoadPayload = { videoPath };
  await emit(REPLAY_LOAD, payload);
}

export function onVideoReplayLoad(handler: (payload: VideoReplayLoadPayload) => void): Promise<UnlistenFn> {
  return listen<VideoReplayLoadPayload>(REPLAY_LOAD, (event) => handler(event.payload));
}

export function listCaptureDevices(): Promise<VideoDevice[]> {
  return invoke<VideoDevice[]>('video_list_avfoundation_devices');
}

export async function startVideoPreview(source: VideoSource): Promise<void> {
  const port =
    source.kind === 'rtsp'
      ? await invoke<number>('video_start_rtsp_preview', { url: source.url })
      : await invoke<number>('video_start_avfoundation_preview', { deviceName: source.deviceName });
  await emitVideoPreview({ url: previewStreamUrl(port) });
}

export async function startVideoRecording(source: VideoSource, recordingPath: string): Promise<RecordingStart> {
  type Started = { port: number; recordingStartedAtMs: number };
  const started =
    source.kind === 'rtsp'
      ? await invoke<Started>('video_start_rtsp_recording', { url: source.url, recordingPath })
      : await invoke<Started>('video_start_avfoundation_recording', { deviceName: source.deviceName, recordingPath });
  await emitVideoPreview({ url: previewStreamUrl(started.port) });
  return { recordingStartedAtMs: started.recordingStartedAtMs };
}

export async function stopVideo(): Promise<void> {
  await invoke('video_stop');
  await emitVideoPreview({ url: null });
}

export async function finalizeVideoRecording(stagingPath: string, finalPath: string): Promise<void> {
  await invoke('video_finalize_recording', { stagingPath, finalPath });
}

export async function discardStagedVideo(stagingPath: string): Promise<void> {
  await invoke('video_discard_staged_recording', { stagingPath });
}

/** The latest JPEG of the preview, or null before its first frame. */
export function grabVideoFrame(): Promise<Uint8Array | null> {
  return invoke<Uint8Array | null>('video_grab_frame');
}

/** The host accepts recordings only under this name in the temporary folder. */
export async function tempVideoRecordingPath(): Promise<string> {
  return path.join(await path.tempDir(), `velmora3-video-${crypto.randomUUID()}.mp4`);
}
