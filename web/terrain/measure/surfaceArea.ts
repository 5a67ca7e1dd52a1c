import type { HeightGrid } from '../terrainTypes';

type Flat = { localX: number; localZ: number };

function triangleArea(ax: number, ay: number, az: number, bx: number, by: number, bz: number, cx: number, cy: number, cz: number): number {
  const ux = bx - ax, uy = by - ay, uz = bz - az;
  const vx = cx - ax, vy = cy - ay, vz = cz - az;
  return Math.hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx) / 2;
}

/** The draped 3D area of a cell; null unless its four corners hold heights. */
export function cellSurfaceArea(grid: HeightGrid, col: number, row: number): number | null {
  const e = grid.elevations;
  const i = row * grid.width + col;
  const h00 = e[i], h10 = e[i + 1], h01 = e[i + grid.width], h11 = e[i + grid.width + 1];
  if (h00 !== h00 || h10 !== h10 || h01 !== h01 || h11 !== h11) return null;
  const { originX: ox, originZ: oz, stepColX: cx, stepColZ: cz, stepRowX: rx, stepRowZ: rz } = grid;
  const x00 = ox + col * cx + row * rx, z00 = oz + col * cz + row * rz;
  const x10 = x00 + cx, z10 = z00 + cz;
  const x01 = x00 + rx, z01 = z00 + rz;
  const x11 = x10 + rx, z11 = z10 + rz;
  return triangleArea(x00, h00, z00, x10, h10, z10, x11, h11, z11) + triangleArea(x00, h00, z00, x11, h11, z11, x01, h01, z01);
}

export interface GridPolygon {
  u: Float64Array;
  v: Float64Array;
  col0: number;
  col1: number;
  row0: number;
  row1: number;
}

/** The polygon in fractional (column, row) and the cell range to visit; null when it cannot be mapped. */
export function polygonInGrid(points: readonly Flat[], grid: HeightGrid): GridPolygon | null {
  if (grid.width < 2 || grid.height < 2 || points.length < 3) return null;
  const det = grid.stepColX * grid.stepRowZ - grid.stepRowX * grid.stepColZ;
  if (Math.abs(det) < 1e-9) return null;
  const n = points.length;
  const u = new Float64Array(n);
  const v = new Float64Array(n);
  let uMin = Infinity, uMax = -Infinity, vMin = Infinity, vMax = -Infinity;
  for (let k = 0; k < n; k += 1) {
    const dx = points[k].localX - grid.originX;
    const dz = points[k].localZ - grid.originZ;
    u[k] = (dx * grid.stepRowZ - grid.stepRowX * dz) / det;
    v[k] = (grid.stepColX * dz - dx * grid.stepColZ) / det;
    uMin = Math.min(uMin, u[k]); uMax = Math.max(uMax, u[k]);
    vMin = Math.min(vMin, v[k]); vMax = Math.max(vMax, v[k]);
  }
  if (![uMin, uMax, vMin, vMax].every(Number.isFinite)) return null;
  const clampCol = (c: number) => Math.min(Math.max(c, 0), grid.width - 2);
  const clampRow = (r: number) => Math.min(Math.max(r, 0), grid.height - 2);
  return {
    u, v,
    col0: clampCol(Math.floor(uMin) - 1), col1: clampCol(Math.ceil(uMax) + 1),
    row0: clampRow(Math.floor(vMin) - 1), row1: clampRow(Math.ceil(vMax) + 1),
  };
}

/** Draped area of the cells whose centres lie inside the polygon (even-odd) and whose corners are all
 * valid. Each row's edge crossings are found once, so only the cells inside are visited. */
export function measureSurfaceArea(points: readonly Flat[], grid: HeightGrid): number | null {
  const poly = polygonInGrid(points, grid);
  if (!poly) return null;
  const { u, v } = poly;
  const n = u.length;
  const crossings: number[] = [];
  let total = 0;
  let counted = 0;
  for (let row = poly.row0; row <= poly.row1; row += 1) {
    const y = row + 0.5;
    crossings.length = 0;
    for (let i = 0, j = n - 1; i < n; j = i, i += 1) {
      if (v[i] > y !== v[j] > y) crossings.push(u[i] + ((y - v[i]) * (u[j] - u[i])) / (v[j] - v[i]));
    }
    crossings.sort((a, b) => a - b);
    // A centre c + 0.5 is inside between the crossings 2k and 2k + 1.
    for (let k = 0; k + 1 < crossings.length; k += 2) {
      const from = Math.max(Math.ceil(crossings[k] - 0.5), poly.col0);
      const to = Math.min(Math.ceil(crossings[k + 1] - 0.5) - 1, poly.col1);
      if (to < from) continue;
      const run = rowRunArea(grid, row, from, to);
      total += run.area;
      counted += run.cells;
    }
  }
  return counted > 0 ? total : null;
}


/** The draped area of cells from..to of a row, the same sums as cellSurfaceArea with the basis
 * terms hoisted out: this loop runs over millions of cells. */
function rowRunArea(grid: HeightGrid, row: number, from: number, to: number): { area: number; cells: number } {
  const { stepColX: cx, stepColZ: cz, stepRowX: rx, stepRowZ: rz, width } = grid;
  const e = grid.elevations;
  const dx = cx + rx;
  const dz = cz + rz;
  const kk = (cz * rx - cx * rz) ** 2;
  let south = row * width + from;
  let north = south + width;
  let h00 = e[south];
  let h01 = e[north];
  let area = 0;
  let cells = 0;
  for (let col = from; col <= to; col += 1) {
    const h10 = e[south + 1];
    const h11 = e[north + 1];
    if (h00 === h00 && h10 === h10 && h01 === h01 && h11 === h11) {
      const a = h10 - h00;
      const b = h11 - h00;
      const d = h01 - h00;
      const x1 = a * dz - cz * b;
      const z1 = cx * b - a * dx;
      const x2 = b * rz - dz * d;
      const z2 = dx * d - b * rx;
      area += (Math.sqrt(x1 * x1 + kk + z1 * z1) + Math.sqrt(x2 * x2 + kk + z2 * z2)) / 2;
      cells += 1;
    }
    h00 = h10;
    h01 = h11;
    south += 1;
    north += 1;
  }
  return { area, cells };
}
