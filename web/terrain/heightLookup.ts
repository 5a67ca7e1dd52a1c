import type { HeightGrid } from './terrainTypes';

export interface GridCell {
  col0: number;
  row0: number;
  tx: number;
  tz: number;
}

/** The cell under scene (x, z) by the grid's inverse basis; null outside the nodes (edges count as inside). */
export function locateInHeightGrid(grid: HeightGrid, x: number, z: number): GridCell | null {
  const { width, height } = grid;
  if (width < 2 || height < 2) return null;
  const det = grid.stepColX * grid.stepRowZ - grid.stepRowX * grid.stepColZ;
  if (Math.abs(det) < 1e-9) return null;
  const dx = x - grid.originX;
  const dz = z - grid.originZ;
  const u = (dx * grid.stepRowZ - grid.stepRowX * dz) / det;
  const v = (grid.stepColX * dz - dx * grid.stepColZ) / det;
  if (!(u >= 0 && u <= width - 1 && v >= 0 && v <= height - 1)) return null;
  const col0 = Math.min(Math.floor(u), width - 2);
  const row0 = Math.min(Math.floor(v), height - 2);
  return { col0, row0, tx: u - col0, tz: v - row0 };
}

/** Bilinear scene height at (x, z); a no-data corner takes the mean of the valid ones; null with none. */
export function sampleTerrainHeight(grid: HeightGrid, x: number, z: number): number | null {
  return bilinear(grid, grid.elevations, x, z);
}

/** The same lookup over the nodes' geodetic elevations: the seabed's true elevation under (x, z). */
export function sampleTerrainElevation(grid: HeightGrid, x: number, z: number): number | null {
  return bilinear(grid, grid.geodeticElevations, x, z);
}

function bilinear(grid: HeightGrid, e: Float32Array, x: number, z: number): number | null {
  const cell = locateInHeightGrid(grid, x, z);
  if (!cell) return null;
  const { col0, row0, tx, tz } = cell;
  const i = row0 * grid.width + col0;
  const corners = [e[i], e[i + 1], e[i + grid.width], e[i + grid.width + 1]];
  let sum = 0;
  let n = 0;
  for (const c of corners) {
    if (c === c) {
      sum += c;
      n++;
    }
  }
  if (n === 0) return null;
  const mean = sum / n;
  const [h00, h10, h01, h11] = corners.map((c) => (c === c ? c : mean));
  const south = h00 + (h10 - h00) * tx;
  const north = h01 + (h11 - h01) * tx;
  return south + (north - south) * tz;
}
