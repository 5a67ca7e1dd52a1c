export {
  openVideoWindow,
  onVideoWindowReady,
  ensureVideoWindow,
  emitVideoSync,
  onVideoSync,
  onVideoPreview,
  emitVideoPreview,
  emitVideoReplayLoad,
  onVideoReplayLoad,
  listCaptureDevices,
  startVideoPreview,
  startVideoRecording,
  stopVideo,
  finalizeVideoRecording,
  discardStagedVideo,
  grabVideoFrame,
  tempVideoRecordingPath,
  previewStreamUrl,
  recordingUrl,
  VIDEO_WINDOW_DID_NOT_OPEN,
} from './videoCommands';
export type {
  VideoSource,
  VideoSourceKind,
  VideoDevice,
  StagedVideo,
  VideoPreviewPayload,
  VideoSyncPayload,
  VideoReplayLoadPayload,
  RecordingStart,
} from './types';
export { VideoSourcePanel, type VideoSourcePanelProps } from './VideoSourcePanel';
export { videoSourceStatusText } from './videoSourceStatusText';
export { captionFrame } from './captionFrame';
