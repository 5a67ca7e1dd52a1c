// The terrain feature's public face. Workers import the modules they need
// directly (never this file), so nothing here reaches them by accident.
export type { ElevationGrid, GeoBounds } from './elevationGrid';
export { MAX_GRID_CELLS, checkGridSize } from './gridSizeCap';
export {
  MAX_TEXT_IMPORT_BYTES,
  MAX_RASTER_IMPORT_BYTES,
  IMPORT_SIZE_CAPS,
  importSizeRefusal,
  type ImportSizeCaps,
} from './importSizeCaps';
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
export { TerrainImportWizard, type TerrainImportWizardProps } from './wizard/TerrainImportWizard';
export { ImportProgress, type ImportProgressProps } from './wizard/ImportProgress';
export { progressStepKey, appendProgressStep, type ProgressStep } from './wizard/progressSteps';
export { buildImportRequest } from './wizard/buildImportRequest';
export { IMPORTABLE_EXTENSIONS } from './wizard/wizardState';
export { utmZoneOf } from './wizard/utmZoneOf';
