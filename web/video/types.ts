// The page's records of the capture feature, passed between features; none is stored as is.

interface VideoSourceOwner {
  /** The vehicle the feed belongs to. */
  vehicleId?: string;
}

/** A camera the page previews or records; capture cards are named as listed, never by index. */
export type VideoSource =
  | ({ kind: 'rtsp'; url: string } & VideoSourceOwner)
  | ({ kind: 'avfoundation'; deviceName: string } & VideoSourceOwner);

export type VideoSourceKind = VideoSource['kind'];

export interface VideoDevice {
  index: string;
  name: string;
}

/** A dive video recorded but not yet saved with its track. */
export interface StagedVideo {
  stagingPath: string;
  /** The recording's start minus the track's first sample, in milliseconds. */
  offsetMs: number;
  sourceKind: VideoSourceKind;
}

export interface VideoPreviewPayload {
  /** The live stream, null once the preview stops. */
  url: string | null;
}

export interface VideoSyncPayload {
  playing: boolean;
  /** Seconds into the recording. */
  targetTimeSec: number;
  /** The replay's speed; absent leaves the element's rate as it is. */
  playbackRate?: number;
}

export interface VideoReplayLoadPayload {
  /** Relative to the application data folder; null unloads. */
  videoPath: string | null;
}

export interface RecordingStart {
  recordingStartedAtMs: number;
}
