// The dives feature's public face.
export { layerToWorldFrame, worldToLayerFrame, sceneHeightToElevation } from './worldFrames';
// Camera coverage: the pure pieces and the recorder, then its store and its panel section.
export * from './coverage';
export {
  listCoverageFootprints,
  nextCoverageSeq,
  insertCoverageFootprints,
  clearCoverageFootprints,
  flushCoverage,
  clearStoredCoverage,
  FOOTPRINT_PAGE_ROWS,
} from './coverage/footprintStore';
export { readCoverageSummary } from './coverage/coverageSummary';
export { CoverageSettings, RECORDING_REFRESH_MS, type CoverageSettingsProps } from './coverage/CoverageSettings';
// Track recording, its checkpoints and the stored tracks.
export * from './recording';
// Recorded tracks grouped into dives, their labels and figures.
export { groupTracesIntoDives, findDiveOfTrace, traceStartMs, traceEndMs, diveGapMs, type Dive } from './dives';
export {
  formatDayMonth,
  diveLabel,
  diveTitle,
  formatDiveDuration,
  formatDiveLength,
  diveStats,
  shortVehicleName,
  joinVehicleNames,
  trackVehicleLabel,
  noVehicleColor,
  type DiveStats,
  type DiveVehicle,
} from './labels';
// Dive and track exports.
export {
  diveExportFormats,
  diveExportChoices,
  diveExportFileName,
  type DiveExportFormat,
  type DiveExportChoice,
} from './exports/formats';
export { buildDiveExport } from './exports/buildDiveExport';
export { buildRovTraceExport, serializeRovTraceExport, type RovTraceExport, type RovTracePoint } from './exports/rovTrace';
export { writeRovTraceFile, rovTraceFileName } from './exports/writeRovTraceFile';
// Navigation logs of other systems brought in as tracks.
export { parseNavigationLog, NO_POSITION_DATA, type NavigationLogResult } from './import/navigationLog';
export { TraceImportWizard, type TraceImportWizardProps } from './import/TraceImportWizard';
export { readNavigationLog, NAVIGATION_LOG_MAX_BYTES } from './import/readNavigationLog';
// Track and dive replay.
export { lerp, lerpNullable, lerpAngleDeg, smoothstep } from './replay/interpolation';
export { TraceReplayer, DivePlayer, type TrackBounds } from './replay';
export { TraceReplayControls, type TraceReplayControlsProps } from './replay/TraceReplayControls';
export { DiveReplayStrip, type DiveReplayStripProps, type ReplayVehicle } from './replay/DiveReplayStrip';
export { trackReplayRefusal, diveGhostSpec, type ReplayGhostSpec, type GhostVehicle } from './replay/replayStart';
// The record panels, with the window's video hold they share.
export * from './panels';
export { createDiveVideoHold, type DiveVideoHold, type DiveVideoCalls, type HeldVideo, type EndedRecording } from './recording/diveVideoHold';
