// Track recording without components: what the fleet's runtimes take, and the stores of the tracks.
export type { Trace, TraceSample, VideoSourceKind } from './types';
export {
  TraceRecorder,
  SAMPLE_INTERVAL_MS,
  CHECKPOINT_INTERVAL_MS,
  type TraceRecorderOptions,
  type TraceRecorderTimer,
} from './TraceRecorder';
export {
  CheckpointStore,
  checkpointStore,
  type CheckpointTarget,
  type CheckpointFailureListener,
  type OpenSessionInfo,
} from './checkpointStore';
export { listTraces, saveRecordedDive, deleteTrace, discardDiveCheckpoints, releaseDiveCheckpoints } from './traceStore';
export { recoveredDiveName } from './recoverDives';
export { rowToTrace, traceToRow, type TraceRow } from './traceRows';
