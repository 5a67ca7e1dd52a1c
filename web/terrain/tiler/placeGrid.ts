// Places every node of a grid once in the project frame: its scene position
// for the tiles and its height for the height grid and the meta.
import type { FrameOrigin } from '../../geo';
import type { ElevationGrid } from '../elevationGrid';
import { CHUNK_GRID_SIZE, TERRAIN_ERROR_LEVELS, type HeightGrid, type TerrainMeta } from '../terrainTypes';
import { GridPlacer, type GridFrame, type PlacedRange } from './gridPlacer';
import type { SkirtBasis } from './lodMesh';

export interface Placement {
  origin: FrameOrigin;
  naturalOrigin: FrameOrigin;
  center: { lon: number; lat: number };
  approxWidthMeters: number;
  approxHeightMeters: number;
}

/** What every tile of a grid needs besides its rows. */
export interface TileSettings {
  width: number;
  height: number;
  depths: number[];
  basis: SkirtBasis;
}

export interface PlacedGrid {
  placement: Placement;
  terrainMeta: TerrainMeta;
  settings: TileSettings;
  /** places rows for the tiles, the same way the heights were */
  placer: GridPlacer;
}

/** Skirt depth of level i with maximum error L. */
export function skirtDepth(maxError: number, level: number, resolutionMeters: number): number {
  return Math.max(4 * maxError, 0.02 * (CHUNK_GRID_SIZE - 1) * resolutionMeters, 2) * (1 + 0.5 * level);
}

function horizontal(a: [number, number, number], b: [number, number, number]): number {
  return Math.hypot(b[0] - a[0], b[2] - a[2]);
}

/** A grid's frame, basis and tile settings, before any node is placed. */
export interface FramedGrid {
  placer: GridPlacer;
  placement: Placement;
  settings: TileSettings;
  heightGrid: Omit<HeightGrid, 'elevations' | 'geodeticElevations'>;
  resolutionMeters: number;
}

export function frameGrid(grid: GridFrame & { lonMax: number; latMax: number }, frameOrigin: FrameOrigin | undefined): FramedGrid {
  const { width, height } = grid;
  const center = { lon: (grid.lonMin + grid.lonMax) / 2, lat: (grid.latMin + grid.latMax) / 2 };
  const naturalOrigin = { lon: center.lon, lat: center.lat, elevation: 0 };
  const origin = frameOrigin ?? naturalOrigin;
  const placer = new GridPlacer(grid, origin);
  const p = placer.projector;
  const approxWidthMeters = horizontal(p.toSceneLocal(grid.lonMin, center.lat, 0), p.toSceneLocal(grid.lonMax, center.lat, 0));
  const approxHeightMeters = horizontal(p.toSceneLocal(center.lon, grid.latMin, 0), p.toSceneLocal(center.lon, grid.latMax, 0));
  const resolutionMeters = (approxWidthMeters / (width - 1) + approxHeightMeters / (height - 1)) / 2;

  const sw = p.toSceneLocal(grid.lonMin, grid.latMin, 0);
  const east = p.toSceneLocal(grid.lonMin + grid.resolutionLonDeg, grid.latMin, 0);
  const north = p.toSceneLocal(grid.lonMin, grid.latMin + grid.resolutionLatDeg, 0);
  const heightGrid = {
    width,
    height,
    originX: sw[0],
    originZ: sw[2],
    stepColX: east[0] - sw[0],
    stepColZ: east[2] - sw[2],
    stepRowX: north[0] - sw[0],
    stepRowZ: north[2] - sw[2],
  };
  const colLength = Math.hypot(heightGrid.stepColX, heightGrid.stepColZ) || 1;
  const rowLength = Math.hypot(heightGrid.stepRowX, heightGrid.stepRowZ) || 1;
  const basis: SkirtBasis = {
    colX: heightGrid.stepColX / colLength,
    colZ: heightGrid.stepColZ / colLength,
    rowX: heightGrid.stepRowX / rowLength,
    rowZ: heightGrid.stepRowZ / rowLength,
    inset: 0.1 * resolutionMeters,
  };
  return {
    placer,
    placement: { origin, naturalOrigin, center, approxWidthMeters, approxHeightMeters },
    settings: { width, height, depths: TERRAIN_ERROR_LEVELS.map((L, i) => skirtDepth(L, i, resolutionMeters)), basis },
    heightGrid,
    resolutionMeters,
  };
}

/**
 * The meta of a framed grid once every node's height is known; geodetic holds
 * the nodes' own elevations (the meta keeps it) and elevations their range.
 */
export function terrainMetaOf(
  framed: FramedGrid,
  heights: Float32Array,
  { count, min, max }: PlacedRange,
  geodetic: Float32Array,
  elevations: { min: number; max: number },
): TerrainMeta {
  const none = { min: 0, max: 0 };
  return {
    chunkGridSize: CHUNK_GRID_SIZE,
    errorLevels: [...TERRAIN_ERROR_LEVELS],
    gridWidth: framed.settings.width,
    gridHeight: framed.settings.height,
    pointCount: count,
    elevationRange: count > 0 ? { min: elevations.min, max: elevations.max } : none,
    heightRange: count > 0 ? { min, max } : none,
    resolutionMeters: framed.resolutionMeters,
    heightGrid: { ...framed.heightGrid, elevations: heights, geodeticElevations: geodetic },
  };
}

/**
 * Frames the grid and finds every node's height for the meta; the tiles'
 * positions are placed later, a tile row at a time.
 */
export function placeGrid(grid: ElevationGrid, frameOrigin: FrameOrigin | undefined): PlacedGrid {
  const framed = frameGrid(grid, frameOrigin);
  const heights = new Float32Array(grid.width * grid.height);
  // a copy: the meta may be transferred away while the tiles still read the grid
  const own = { copy: new Float32Array(grid.width * grid.height), min: Infinity, max: -Infinity };
  const range = framed.placer.placeHeights(grid.elevations, heights, own);
  return {
    placement: framed.placement,
    terrainMeta: terrainMetaOf(framed, heights, range, own.copy, own),
    settings: framed.settings,
    placer: framed.placer,
  };
}
