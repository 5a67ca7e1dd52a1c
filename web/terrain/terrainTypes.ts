import type { FrameOrigin } from '../geo';

export const CHUNK_GRID_SIZE = 65;
export const TERRAIN_ERROR_LEVELS = [0, 1, 4, 12, 40] as const;
export const MIN_VALID_FRACTION = 0.3;
export const EDGE_FADE_SAMPLES = 4;
export const PROGRESS_EVERY_TILES = 250;
export const MAX_FILL_PASSES = 2 * CHUNK_GRID_SIZE;

/**
 * Node heights in the terrain's scene frame (y, curvature included), the
 * nodes' true elevations, and the grid's affine basis in scene x/z.
 */
export interface HeightGrid {
  width: number;
  height: number;
  /** scene y of each node (it places things in the scene); NaN = no data */
  elevations: Float32Array;
  /** each node's geodetic elevation, as the source gave it: what every shown depth reads; NaN = no data */
  geodeticElevations: Float32Array;
  originX: number;
  originZ: number;
  stepColX: number;
  stepColZ: number;
  stepRowX: number;
  stepRowZ: number;
}

export interface TerrainLod {
  positions: Float32Array;
  indices: Uint32Array;
  /** each vertex's geodetic elevation (a skirt vertex carries its top vertex's); y stays in positions */
  elevations: Float32Array;
  edgeFade: Float32Array;
  triangleCount: number;
  baseVertexCount: number;
  baseTriangleCount: number;
}

export interface TerrainChunk {
  chunkX: number;
  chunkY: number;
  center: [number, number, number];
  boundingRadius: number;
  lods: TerrainLod[];
}

export interface TerrainMeta {
  chunkGridSize: number;
  errorLevels: number[];
  gridWidth: number;
  gridHeight: number;
  pointCount: number;
  /** over the valid nodes' geodetic elevations */
  elevationRange: { min: number; max: number };
  /** over the valid nodes' heights in the scene frame: what bounds the drawn seabed */
  heightRange: { min: number; max: number };
  resolutionMeters: number;
  heightGrid: HeightGrid;
}

export interface TerrainMesh extends TerrainMeta {
  chunks: TerrainChunk[];
}

export interface ImportMetadata {
  sourceFileName: string;
  pointCount: number;
  skippedRows: number;
  lonRange: { min: number; max: number };
  latRange: { min: number; max: number };
  elevationRange: { min: number; max: number };
  center: { lon: number; lat: number };
  gridWidth: number;
  gridHeight: number;
  resolutionLonDeg: number;
  resolutionLatDeg: number;
  approxWidthMeters: number;
  approxHeightMeters: number;
  missingCells: number;
  sourceCrs?: string;
  sourceSpacingMeters?: number;
  outsideCells?: number;
  /** text grids: points replaced by a later point in the same cell */
  replacedPoints?: number;
}

export interface ImportResult {
  metadata: ImportMetadata;
  origin: FrameOrigin;
  naturalOrigin: FrameOrigin;
  mesh: TerrainMesh;
}
