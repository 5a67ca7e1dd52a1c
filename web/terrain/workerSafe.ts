// What other features' workers may take from terrain: the height lookup and the types, with
// nothing that loads three.js or React.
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
export { locateInHeightGrid, sampleTerrainElevation, sampleTerrainHeight, type GridCell } from './heightLookup';
export { elevationOfScenePoint, frameHeightAt } from './frameHeight';
export { utmToWgs84, unwrapLongitudes, type UtmZone } from './readers/utm';
