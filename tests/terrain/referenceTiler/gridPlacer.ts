// Scene positions of grid nodes through the full ellipsoid-to-frame path, with
// the per-column and per-row trigonometry computed once per grid.
import { createEnuProjector, type EnuProjector, type FrameOrigin } from '../../../web/geo/enuProjector';
import { DEG_TO_RAD, geodeticToEcef, WGS84_A, WGS84_E2 } from '../../../web/geo/wgs84';
import type { ElevationGrid } from '../../../web/terrain/elevationGrid';

export class GridPlacer {
  readonly projector: EnuProjector;
  readonly #cosLon: Float64Array;
  readonly #sinLon: Float64Array;
  readonly #cosLat: Float64Array;
  readonly #sinLat: Float64Array;
  readonly #n: Float64Array;
  readonly #o: { x: number; y: number; z: number };
  readonly #basis: number[];

  constructor(grid: ElevationGrid, origin: FrameOrigin) {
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
}
