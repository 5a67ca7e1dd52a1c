// The dives feature's public face.
export { layerToWorldFrame, worldToLayerFrame } from './worldFrames';
// Where a vehicle's camera looks.
export {
  cameraPoseOnVehicle,
  cameraCornerRays,
  sensorHalfAngle,
  refractedHalfAngle,
  type Optics,
  type Mount,
  type VehiclePose,
} from './coverage/cameraPose';
// Recorded tracks grouped into dives, their labels and figures.
export type { Trace, TraceSample, VideoSourceKind } from './recording/types';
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
