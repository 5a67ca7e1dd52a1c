import { CHUNK_GRID_SIZE, EDGE_FADE_SAMPLES, MAX_FILL_PASSES, MIN_VALID_FRACTION } from '../terrainTypes';
import type { PlacedRows } from './types';

const S = CHUNK_GRID_SIZE;

/** Lowest and highest scene x, y, z of a tile's samples (y of the valid ones). */
export interface SampleBounds {
  x0: number;
  y0: number;
  z0: number;
  x1: number;
  y1: number;
  z1: number;
}

/** One tile's 65 x 65 working set, reused from tile to tile. */
export class ChunkSamples {
  /**
   * scene x, y, z per sample; y is NaN at no-data samples until they are
   * filled. The tile's exact level positions, written in place.
   */
  positions: Float32Array = new Float32Array(S * S * 3);
  readonly heights = new Float32Array(S * S);
  /** each sample's geodetic elevation, NaN at no-data until filled alike */
  readonly geodetic = new Float32Array(S * S);
  readonly fade = new Float32Array(S * S);
  readonly bounds: SampleBounds = { x0: 0, y0: 0, z0: 0, x1: 0, y1: 0, z1: 0 };
  validCount = 0;
  #queue = new Int32Array(S * S);
  #distance = new Int32Array(S * S);

  /** Whether every sample holds data: then the tile fades nowhere. */
  get complete(): boolean {
    return this.validCount === S * S;
  }

  /**
   * Copies tile (cx, cy) into the first 65 x 65 x 3 of positions from placed
   * rows (scene x, y, z per node, y NaN at no-data) holding grid rows rowStart
   * onwards; past the grid's last column or row the last one repeats.
   */
  extract(band: PlacedRows, cx: number, cy: number, positions: Float32Array): void {
    const { xyz, elevations, width, height, rowStart } = band;
    const col0 = cx * (S - 1);
    const cols = Math.min(S, width - col0);
    const p = positions;
    const heights = this.heights;
    const geodetic = this.geodetic;
    this.positions = p;
    let count = 0;
    let x0 = Infinity, y0 = Infinity, z0 = Infinity;
    let x1 = -Infinity, y1 = -Infinity, z1 = -Infinity;
    for (let j = 0; j < S; j++) {
      const row = Math.min(cy * (S - 1) + j, height - 1) - rowStart;
      let node = row * width + col0;
      let from = 3 * node;
      let k = j * S;
      // a repeated last column changes no bound, so the bounds skip it
      for (let i = 0; i < cols; i++, k++, from += 3, node++) {
        const x = xyz[from], y = xyz[from + 1], z = xyz[from + 2];
        p[3 * k] = x;
        p[3 * k + 1] = y;
        p[3 * k + 2] = z;
        heights[k] = y;
        geodetic[k] = elevations[node];
        // NaN fails every comparison, so no-data leaves the y bounds alone
        if (y === y) {
          count++;
          if (y < y0) y0 = y;
          if (y > y1) y1 = y;
        }
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (z < z0) z0 = z;
        if (z > z1) z1 = z;
      }
      for (let i = cols; i < S; i++, k++) {
        p[3 * k] = p[3 * k - 3];
        p[3 * k + 1] = p[3 * k - 2];
        p[3 * k + 2] = p[3 * k - 1];
        const y = heights[k - 1];
        heights[k] = y;
        geodetic[k] = geodetic[k - 1];
        if (y === y) count++;
      }
    }
    this.validCount = count;
    const b = this.bounds;
    b.x0 = x0; b.y0 = y0; b.z0 = z0;
    b.x1 = x1; b.y1 = y1; b.z1 = z1;
  }

  /**
   * Fills no-data samples in place, in row order, from their valid 4-neighbours;
   * false when the tile is to be skipped (under 30 % valid, or holes left).
   * Elevations are filled from the same neighbours as heights.
   */
  fillHoles(): boolean {
    const total = S * S;
    if (this.validCount === total) return true;
    if (this.validCount < MIN_VALID_FRACTION * total) return false;
    const h = this.heights;
    const g = this.geodetic;
    let remaining = total - this.validCount;
    for (let pass = 0; pass < MAX_FILL_PASSES && remaining > 0; pass++) {
      for (let j = 0; j < S; j++) {
        for (let i = 0; i < S; i++) {
          const k = j * S + i;
          if (h[k] === h[k]) continue;
          let sum = 0;
          let own = 0;
          let n = 0;
          if (i > 0 && h[k - 1] === h[k - 1]) { sum += h[k - 1]; own += g[k - 1]; n++; }
          if (i < S - 1 && h[k + 1] === h[k + 1]) { sum += h[k + 1]; own += g[k + 1]; n++; }
          if (j > 0 && h[k - S] === h[k - S]) { sum += h[k - S]; own += g[k - S]; n++; }
          if (j < S - 1 && h[k + S] === h[k + S]) { sum += h[k + S]; own += g[k + S]; n++; }
          if (n > 0) {
            h[k] = sum / n;
            g[k] = own / n;
            remaining--;
          }
        }
      }
    }
    if (remaining > 0) return false;
    for (let k = 0; k < total; k++) this.positions[k * 3 + 1] = h[k];
    return true;
  }

  /** Breadth-first 4-neighbour distance from the no-data samples; before the holes are filled. */
  edgeFade(): void {
    const total = S * S;
    const fade = this.fade;
    // a complete tile's levels share one all-ones fade, so its own is never read
    if (this.validCount === total) return;
    const distance = this.#distance.fill(-1);
    const queue = this.#queue;
    const heights = this.heights;
    let head = 0;
    let tail = 0;
    for (let k = 0; k < total; k++) {
      // heights are still unfilled here: no-data is NaN
      if (heights[k] !== heights[k]) {
        distance[k] = 0;
        queue[tail++] = k;
      }
    }
    while (head < tail) {
      const k = queue[head++];
      const d = distance[k];
      if (d >= EDGE_FADE_SAMPLES) continue;
      const i = k % S;
      const visit = (m: number) => {
        if (distance[m] < 0) {
          distance[m] = d + 1;
          queue[tail++] = m;
        }
      };
      if (i > 0) visit(k - 1);
      if (i < S - 1) visit(k + 1);
      if (k >= S) visit(k - S);
      if (k < total - S) visit(k + S);
    }
    for (let k = 0; k < total; k++) {
      const d = distance[k];
      fade[k] = d < 0 ? 1 : Math.min(d / EDGE_FADE_SAMPLES, 1);
    }
  }
}
