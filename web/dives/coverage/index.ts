// Camera coverage without components or the data layer: what the fleet's runtimes and the scene take.
export {
  cameraPoseOnVehicle,
  cameraCornerRays,
  sensorHalfAngle,
  refractedHalfAngle,
  type Optics,
  type Mount,
  type VehiclePose,
} from './cameraPose';
export { computeCameraFootprint, type CameraPose, type Footprint, type SampleHeight, type ScenePoint } from './footprint';
export type { CoverageFootprint } from './coverageFootprint';
export {
  PassGrid,
  coverageCellSizeM,
  MAX_POLYGON_CELLS,
  type Cell,
  type CellBounds,
  type TouchedCell,
  type PolygonPoint,
} from './PassGrid';
export { applyFootprint } from './applyFootprint';
export { yieldToPage } from './yieldToPage';
export { coverageAreaStats, coverageAreaStatsInSlices, coverageStatsText, type CoverageAreaStats } from './coverageStats';
export {
  CoverageRecorder,
  type CoverageCamera,
  type CoverageRecorderOptions,
  type CoverageRecorderStats,
  type CoverageSkipReason,
  type RecorderTimer,
} from './CoverageRecorder';
export { SKIP_REASON_TEXTS, recordingLineText } from './skipReasonText';
