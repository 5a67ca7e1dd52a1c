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
