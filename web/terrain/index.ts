// The terrain feature's public face. Its own workers import the modules they need directly and
// other features' workers use workerSafe.ts, so nothing here reaches a worker by accident.
// Everything a worker may take, then what only the page uses.
export * from './workerSafe';
export {
  MAX_TEXT_IMPORT_BYTES,
  MAX_RASTER_IMPORT_BYTES,
  IMPORT_SIZE_CAPS,
  importSizeRefusal,
  type ImportSizeCaps,
} from './importSizeCaps';
export { tileElevationGrid, tileCounts, type TileSink, type Placement } from './tiler/tileElevationGrid';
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
export { readGeoTiffGrid } from './readers/geoTiffGrid';
export {
  IMPORT_CANCELLED,
  type ImportRequest,
  type ImportFormat,
  type CoordinateSystem,
  type TerrainImportMessage,
} from './worker/import.protocol';
export { runImportWorker, type ImportRun } from './worker/runImportWorker';
export type { ImportFacts } from './project/terrainImport';
export { importDataset, datasetImportRequest } from './project/datasetImport';
export {
  createProjectTerrains,
  repositoryReframeStorage,
  type ReframeStorage,
  type StoredMeasurement,
  type TerrainEngine,
  type TerrainRowAnswer,
} from './project/projectTerrains';
export { default as projectTerrains, loadProjectTerrains, reframeMeasurementsToProject } from './project/projectTerrainService';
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
export { defaultWaterStyle, type WaterStyle } from './look/waterStyle';
export { elevationRangeText, cellSizeText, formatCellSize, terrainFormatLabel, crsLabel } from './look/lookTexts';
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
export { bearingBetween, compassPoint, depthDifference, trueElevation } from './measure/pointGeometry';
export { measureDistance, measurePath, measurePolygon, measureSlope, measureLocalSlope } from './measure/measureKinds';
export { measureProfile, profileDrawPoints, profileSampleCount, type HeightFallback } from './measure/measureProfile';
export { measureSurfaceArea } from './measure/surfaceArea';
export { measureFrameOf, type MeasureFrame } from './measure/measureFrame';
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
export type { GebcoContextMesh, GebcoContextScene, GebcoColorMode, SurveyFootprint } from './context/contextTypes';
export {
  saveGebcoContextCache,
  loadGebcoContextCache,
  hasGebcoContextCache,
  deleteGebcoContextCache,
  type CachedContext,
} from './context/contextCache';
export { gebcoContextBounds, autoMarginMeters } from './context/contextBounds';
export { isOverSurveyData } from './context/surveyCoverage';
export { fuseGebcoWithSurvey, type FuseOptions } from './context/fuseGebcoWithSurvey';
export { buildGebcoContextMesh, buildContextSurface } from './context/contextMesh';
export { GebcoContextLayer, GEBCO_SOLID_COLOUR } from './context/GebcoContextLayer';
export { GebcoContextPanel, type GebcoContextPanelProps } from './context/GebcoContextPanel';
export { CONTEXT_MEASURES } from './context/userTiming';
export type { ContextStatus } from './context/contextController';
export { TerrainImportWizard, type TerrainImportWizardProps } from './wizard/TerrainImportWizard';
export { ImportProgress, type ImportProgressProps } from './wizard/ImportProgress';
export { progressStepKey, appendProgressStep, type ProgressStep } from './wizard/progressSteps';
export { buildImportRequest } from './wizard/buildImportRequest';
export { IMPORTABLE_EXTENSIONS } from './wizard/wizardState';
export { utmZoneOf } from './wizard/utmZoneOf';
