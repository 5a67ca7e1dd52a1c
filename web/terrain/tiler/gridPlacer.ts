// Scene positions of grid nodes through the full ellipsoid-to-frame path, with
// the per-column and per-row trigonometry computed once per grid.
import {
  createEnuProjector,
  DEG_TO_RAD,
  geodeticToEcef,
  WGS84_A,
  WGS84_E2,
  type EnuProjector,
  type FrameOrigin,
} from '../../geo';
import type { ElevationGrid } from '../elevationGrid';

/** What placing a node needs of its grid. */
export type GridFrame = Pick<ElevationGrid, 'width' | 'height' | 'lonMin' | 'latMin' | 'resolutionLonDeg' | 'resolutionLatDeg'>;

export interface PlacedRange {
  count: number;
  min: number;
  max: number;
}

export class GridPlacer {
  readonly projector: EnuProjector;
  readonly #cosLon: Float64Array;
  readonly #sinLon: Float64Array;
  readonly #cosLat: Float64Array;
  readonly #sinLat: Float64Array;
  readonly #n: Float64Array;
  readonly #o: { x: number; y: number; z: number };
  readonly #basis: number[];

  constructor(grid: GridFrame | ElevationGrid, origin: FrameOrigin) {
    this.projector = createEnuProjector(origin);
    this.#cosLon = new Float64Array(grid.width);
    this.#sinLon = new Float64Array(grid.width);
    for (let c = 0; c < grid.width; c++) {
      const l = (grid.lonMin + c * grid.resolutionLonDeg) * DEG_TO_RAD;
      this.#cosLon[c] = Math.cos(l);
      this.#sinLon[c] = Math.sin(l);
    }
    this.#cosLat = new Float64Array(grid.height);
    this.#sinLat = new Float64Array(grid.height);
    this.#n = new Float64Array(grid.height);
    for (let r = 0; r < grid.height; r++) {
      const p = (grid.latMin + r * grid.resolutionLatDeg) * DEG_TO_RAD;
      const s = Math.sin(p);
      this.#cosLat[r] = Math.cos(p);
      this.#sinLat[r] = s;
      this.#n[r] = WGS84_A / Math.sqrt(1 - WGS84_E2 * s * s);
    }
    this.#o = geodeticToEcef(origin.lon, origin.lat, origin.elevation);
    const l0 = origin.lon * DEG_TO_RAD;
    const p0 = origin.lat * DEG_TO_RAD;
    // east, north, up unit vectors at the origin
    this.#basis = [
      -Math.sin(l0), Math.cos(l0), 0,
      -Math.sin(p0) * Math.cos(l0), -Math.sin(p0) * Math.sin(l0), Math.cos(p0),
      Math.cos(p0) * Math.cos(l0), Math.cos(p0) * Math.sin(l0), Math.sin(p0),
    ];
  }

  /** Writes the scene [x, y, z] of node (col, row) at an elevation into out at offset. */
  place(col: number, row: number, elevation: number, out: Float32Array | Float64Array, offset: number): void {
    const n = this.#n[row];
    const cosLat = this.#cosLat[row];
    const r = (n + elevation) * cosLat;
    const dx = r * this.#cosLon[col] - this.#o.x;
    const dy = r * this.#sinLon[col] - this.#o.y;
    const dz = (n * (1 - WGS84_E2) + elevation) * this.#sinLat[row] - this.#o.z;
    const b = this.#basis;
    out[offset] = dx * b[0] + dy * b[1];
    out[offset + 1] = dx * b[6] + dy * b[7] + dz * b[8];
    out[offset + 2] = -(dx * b[3] + dy * b[4] + dz * b[5]);
  }

  /**
   * Places every node in one pass: scene x, y, z into xyz (a no-data node at
   * elevation 0 with y NaN) and y into heights; returns the valid count and range.
   */
  placeAll(elevations: Float32Array, xyz: Float32Array, heights: Float32Array): PlacedRange {
    const range = { count: 0, min: Infinity, max: -Infinity };
    this.placeRows(0, this.#n.length, elevations, 0, xyz, heights, range);
    return range;
  }

  /**
   * The height (scene y) of every node, NaN at no-data, by the same arithmetic
   * as a full placement, so a later placement of rows gives the same y. With
   * `own`, the same pass copies each node's elevation into it and takes their
   * range too, sparing a pass of its own over the grid.
   */
  placeHeights(elevations: Float32Array, heights: Float32Array, own?: { copy: Float32Array; min: number; max: number }): PlacedRange {
    const range = { count: 0, min: Infinity, max: -Infinity };
    const width = this.#cosLon.length;
    for (let r = 0; r < this.#n.length; r++) {
      const at = r * width;
      this.#rowHeights(r, at, elevations, heights, range);
      if (own) copyRow(elevations, at, width, own);
    }
    return range;
  }

  /** The heights of grid rows [first, end) alone; elevations and heights hold grid rows from rowStart on. */
  placeRowHeights(first: number, end: number, elevations: Float32Array, rowStart: number, heights: Float32Array, range: PlacedRange): void {
    const width = this.#cosLon.length;
    for (let r = first; r < end; r++) this.#rowHeights(r, (r - rowStart) * width, elevations, heights, range);
  }

  #rowHeights(r: number, at: number, elevations: Float32Array, heights: Float32Array, range: PlacedRange): void {
    const cosLon = this.#cosLon;
    const sinLon = this.#sinLon;
    const width = cosLon.length;
    const b = this.#basis;
    const u0 = b[6], u1 = b[7], u2 = b[8];
    const ox = this.#o.x, oy = this.#o.y, oz = this.#o.z;
    const n = this.#n[r];
    const cosLat = this.#cosLat[r];
    const sinLat = this.#sinLat[r];
    const polar = n * (1 - WGS84_E2);
    let count = 0;
    let min = range.min;
    let max = range.max;
    for (let c = 0, i = at; c < width; c++, i++) {
      const e = elevations[i];
      if (e !== e) {
        heights[i] = NaN;
        continue;
      }
      const rr = (n + e) * cosLat;
      const dx = rr * cosLon[c] - ox;
      const dy = rr * sinLon[c] - oy;
      const dz = (polar + e) * sinLat - oz;
      const y = dx * u0 + dy * u1 + dz * u2;
      heights[i] = y;
      count++;
      if (y < min) min = y;
      if (y > max) max = y;
    }
    range.count += count;
    range.min = min;
    range.max = max;
  }

  /**
   * Places grid rows [first, end) the same way; elevations, xyz and heights
   * hold grid rows from rowStart on. Adds the rows' valid nodes to range.
   */
  placeRows(first: number, end: number, elevations: Float32Array, rowStart: number, xyz: Float32Array, heights: Float32Array, range: PlacedRange): void {
    // one call per row, so the loop is optimised after the first few rows
    for (let r = first; r < end; r++) this.#placeRow(r, (r - rowStart) * this.#cosLon.length, elevations, xyz, heights, range);
  }

  #placeRow(r: number, at: number, elevations: Float32Array, xyz: Float32Array, heights: Float32Array, range: PlacedRange): void {
    const cosLon = this.#cosLon;
    const sinLon = this.#sinLon;
    const width = cosLon.length;
    const b = this.#basis;
    const e0 = b[0], e1 = b[1], n0 = b[3], n1 = b[4], n2 = b[5], u0 = b[6], u1 = b[7], u2 = b[8];
    const ox = this.#o.x, oy = this.#o.y, oz = this.#o.z;
    const n = this.#n[r];
    const cosLat = this.#cosLat[r];
    const sinLat = this.#sinLat[r];
    const polar = n * (1 - WGS84_E2);
    let count = 0;
    let min = range.min;
    let max = range.max;
    for (let c = 0, i = at; c < width; c++, i++) {
      const e = elevations[i];
      const ok = e === e;
      const h = ok ? e : 0;
      const rr = (n + h) * cosLat;
      const dx = rr * cosLon[c] - ox;
      const dy = rr * sinLon[c] - oy;
      const dz = (polar + h) * sinLat - oz;
      xyz[3 * i] = dx * e0 + dy * e1;
      xyz[3 * i + 2] = -(dx * n0 + dy * n1 + dz * n2);
      if (!ok) {
        xyz[3 * i + 1] = NaN;
        heights[i] = NaN;
        continue;
      }
      const y = dx * u0 + dy * u1 + dz * u2;
      xyz[3 * i + 1] = y;
      heights[i] = y;
      count++;
      if (y < min) min = y;
      if (y > max) max = y;
    }
    range.count += count;
    range.min = min;
    range.max = max;
  }
}

/** Copies one row of elevations and widens the range of the valid ones, while the row is still in cache. */
function copyRow(from: Float32Array, at: number, width: number, own: { copy: Float32Array; min: number; max: number }): void {
  const copy = own.copy;
  let { min, max } = own;
  for (let i = at, end = at + width; i < end; i++) {
    const e = from[i];
    copy[i] = e;
    // NaN fails both comparisons
    if (e < min) min = e;
    if (e > max) max = e;
  }
  own.min = min;
  own.max = max;
}
