// The terrain feature's public face. Workers import the modules they need
// directly (never this file), so nothing here reaches them by accident.
export type { ElevationGrid, GeoBounds } from './elevationGrid';
export { MAX_GRID_CELLS, checkGridSize } from './gridSizeCap';
export {
  CHUNK_GRID_SIZE,
  TERRAIN_ERROR_LEVELS,
  MIN_VALID_FRACTION,
  EDGE_FADE_SAMPLES,
  type HeightGrid,
  type TerrainChunk,
  type TerrainLod,
  type TerrainMeta,
  type TerrainMesh,
  type ImportMetadata,
  type ImportResult,
} from './terrainTypes';
export { locateInHeightGrid, sampleTerrainHeight, type GridCell } from './heightLookup';
export {
  GEBCO_PATCH_SIDE_KM,
  GEBCO_MAX_SIDE_KM,
  GEBCO_MAX_HEIGHT_KM,
  GEBCO_MAX_AREA_KM2,
  GEBCO_LIMITS_TEXT,
  GEBCO_MAX_ABS_LATITUDE,
  GEBCO_CELL_DEG,
  GEBCO_GLOBAL_COLUMNS,
  GEBCO_GLOBAL_ROWS,
  GEBCO_MAX_CELLS,
  GEBCO_RESOLUTION_ARCSEC,
  GEBCO_NEAR_LIMIT_RATIO,
  validateGebcoSelection,
  estimateGebcoCells,
  gebcoSelectionSizeKm,
  squareBoundsAround,
  gebcoCellMeters,
  type GebcoSelectionCheck,
} from './gebco/gebcoLimits';
export {
  GEBCO_DATASET_URL,
  GEBCO_ATTRIBUTION,
  GEBCO_DISCLAIMER,
  type GebcoGrid,
  type GebcoMetadata,
} from './gebco/gebcoGrid';
export { GebcoProvider, type GebcoSubset } from './gebco/gebcoProvider';
export { encodeGebcoGridFile, readGebcoGridFile, GebcoGridFileError } from './gebco/gebcoGridFile';
export { utmToWgs84, unwrapLongitudes, type UtmZone } from './readers/utm';
export { checkElevationGrid } from './readers/checkElevationGrid';
export {
  IMPORT_CANCELLED,
  type ImportRequest,
  type ImportFormat,
  type CoordinateSystem,
  type TerrainImportMessage,
} from './worker/import.protocol';
export { runImportWorker, type ImportRun } from './worker/runImportWorker';
export { TERRAIN_PALETTES, PALETTE_SWATCHES, paletteShortLabel, paletteSwatchGradient, type PaletteId } from './look/palettes';
export { buildPaletteRamp, classicRamp, deepRamp, RAMP_SIZE } from './look/paletteRamp';
export { autoColorRange, niceContourInterval } from './look/colourRange';
export {
  createTerrainMaterial,
  TerrainMaterial,
  TERRAIN_COLOR_MODES,
  EDGE_FADE_COLOR,
  type DrapedTexture,
  type TerrainGridSettings,
} from './look/terrainMaterial';
export {
  defaultTerrainStyle,
  defaultGridStyle,
  parseTerrainStyle,
  MIN_CONTOUR_INTERVAL,
  type TerrainStyle,
  type GridStyle,
  type TerrainColorMode,
} from './look/terrainStyle';
export { applyTerrainStyle, type TerrainStyleTarget } from './look/applyTerrainStyle';
export { elevationRangeText, cellSizeText, terrainFormatLabel, crsLabel } from './look/lookTexts';
export {
  MEASUREMENT_TYPES,
  MEASUREMENT_TYPE_LABELS,
  MEASUREMENT_DESCRIPTIONS,
  MEASUREMENT_SHORT_DESCRIPTIONS,
  MEASUREMENT_ICONS,
  type Measurement,
  type MeasurementType,
  type MeasurementPoint,
  type MeasurementResults,
  type ProfileResult,
  type ProfileSample,
} from './measure/measurementTypes';
export { bearingBetween, compassPoint, depthDifference } from './measure/pointGeometry';
export { measureDistance, measurePath, measurePolygon, measureSlope, measureLocalSlope } from './measure/measureKinds';
export { measureProfile, profileDrawPoints, profileSampleCount, type HeightFallback } from './measure/measureProfile';
export { measureSurfaceArea } from './measure/surfaceArea';
export {
  distanceText,
  areaText,
  segmentLabel,
  measurementValueText,
  measurementLabel,
  elevationText,
  gradeText,
} from './measure/measurementTexts';
export { terrainRemovalText, type TerrainItemCounts } from './measure/terrainRemovalText';
export {
  listMeasurements,
  saveMeasurement,
  setMeasurementVisible,
  deleteMeasurementRecord,
  removeProjectMeasurements,
} from './measure/measurementStore';
export { TerrainStylePanel, type TerrainStylePanelProps, type TerrainStyleLayer } from './look/TerrainStylePanel';
export { DatasetFacts, MISSING_WARN_SHARE } from './look/DatasetFacts';
export { EXAGGERATION_CHOICES } from './look/colourRangeControl';
export { MeasurementPanel, type MeasurementPanelProps } from './measure/MeasurementPanel';
export { ProfileChart } from './measure/ProfileChart';
