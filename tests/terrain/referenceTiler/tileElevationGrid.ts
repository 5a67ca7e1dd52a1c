/// <reference path="./martini.d.ts" />
// The tiler as it was before the one-pass mesher: the reference the equivalence tests hold the new one to.
// Places a grid in the project frame and cuts it into 65-sample tiles with
// five error levels, streaming the meta first and then each kept tile.
import Martini from '@mapbox/martini';
import type { FrameOrigin } from '../../../web/geo/enuProjector';
import type { ElevationGrid } from '../../../web/terrain/elevationGrid';
import { checkGridSize } from '../../../web/terrain/gridSizeCap';
import {
  CHUNK_GRID_SIZE,
  TERRAIN_ERROR_LEVELS,
  type HeightGrid,
  type TerrainChunk,
  type TerrainMeta,
} from '../../../web/terrain/terrainTypes';
import { ChunkSamples } from './chunkSamples';
import { GridPlacer } from './gridPlacer';
import { buildLodMesh, type SkirtBasis } from './lodMesh';

export interface Placement {
  origin: FrameOrigin;
  naturalOrigin: FrameOrigin;
  center: { lon: number; lat: number };
  approxWidthMeters: number;
  approxHeightMeters: number;
}

export interface TileSink {
  meta(terrainMeta: TerrainMeta, placement: Placement): void;
  chunk(chunk: TerrainChunk, sent: number): void;
}

export function tileCounts(width: number, height: number): { columns: number; rows: number } {
  const cells = CHUNK_GRID_SIZE - 1;
  return { columns: Math.ceil((width - 1) / cells), rows: Math.ceil((height - 1) / cells) };
}

/** Skirt depth of level i with maximum error L. */
export function skirtDepth(maxError: number, level: number, resolutionMeters: number): number {
  return Math.max(4 * maxError, 0.02 * (CHUNK_GRID_SIZE - 1) * resolutionMeters, 2) * (1 + 0.5 * level);
}

function horizontal(a: [number, number, number], b: [number, number, number]): number {
  return Math.hypot(b[0] - a[0], b[2] - a[2]);
}

export function tileElevationGrid(grid: ElevationGrid, frameOrigin: FrameOrigin | undefined, sink: TileSink): void {
  const { width, height } = grid;
  checkGridSize(width, height);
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
  const heights = new Float32Array(width * height);
  const node = new Float64Array(3);
  let pointCount = 0;
  let min = Infinity;
  let max = -Infinity;
  let lowest = Infinity;
  let highest = -Infinity;
  for (let r = 0; r < height; r++) {
    for (let c = 0; c < width; c++) {
      const i = r * width + c;
      const e = grid.elevations[i];
      if (e !== e) {
        heights[i] = NaN;
        continue;
      }
      placer.place(c, r, e, node, 0);
      heights[i] = node[1];
      pointCount++;
      if (e < lowest) lowest = e;
      if (e > highest) highest = e;
      if (node[1] < min) min = node[1];
      if (node[1] > max) max = node[1];
    }
  }
  const heightGrid: HeightGrid = {
    width,
    height,
    elevations: heights,
    geodeticElevations: grid.elevations.slice(),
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
  // the sink may transfer the height grid away; the tiles read the grid itself
  sink.meta(
    {
      chunkGridSize: CHUNK_GRID_SIZE,
      errorLevels: [...TERRAIN_ERROR_LEVELS],
      gridWidth: width,
      gridHeight: height,
      pointCount,
      elevationRange: pointCount > 0 ? { min: lowest, max: highest } : { min: 0, max: 0 },
      heightRange: pointCount > 0 ? { min, max } : { min: 0, max: 0 },
      resolutionMeters,
      heightGrid,
    },
    { origin, naturalOrigin, center, approxWidthMeters, approxHeightMeters },
  );

  const depths = TERRAIN_ERROR_LEVELS.map((L, i) => skirtDepth(L, i, resolutionMeters));
  const martini = new Martini(CHUNK_GRID_SIZE); // its triangle table is built once per import
  const samples = new ChunkSamples();
  const { columns, rows } = tileCounts(width, height);
  let sent = 0;
  for (let cy = 0; cy < rows; cy++) {
    for (let cx = 0; cx < columns; cx++) {
      samples.extract(grid.elevations, width, height, placer, cx, cy);
      // fade is taken from the mask before the holes are filled
      samples.edgeFade();
      if (!samples.fillHoles()) continue;
      const tile = martini.createTile(samples.heights);
      const lods = TERRAIN_ERROR_LEVELS.map((L, i) => buildLodMesh(tile, L, samples, depths[i], basis));
      sink.chunk({ chunkX: cx, chunkY: cy, ...boundsOf(lods[0].positions), lods }, ++sent);
    }
  }
}

function boundsOf(positions: Float32Array): { center: [number, number, number]; boundingRadius: number } {
  const lo = [Infinity, Infinity, Infinity];
  const hi = [-Infinity, -Infinity, -Infinity];
  for (let i = 0; i < positions.length; i += 3) {
    for (let a = 0; a < 3; a++) {
      const v = positions[i + a];
      if (v < lo[a]) lo[a] = v;
      if (v > hi[a]) hi[a] = v;
    }
  }
  const center: [number, number, number] = [(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2];
  const radius = Math.hypot(hi[0] - center[0], hi[1] - center[1], hi[2] - center[2]);
  return { center, boundingRadius: radius === 0 ? 1 : radius };
}
