import { CHUNK_GRID_SIZE, EDGE_FADE_SAMPLES, MAX_FILL_PASSES, MIN_VALID_FRACTION } from '../../../web/terrain/terrainTypes';
import type { GridPlacer } from './gridPlacer';

const S = CHUNK_GRID_SIZE;

/** One tile's 65 x 65 working set, reused from tile to tile. */
export class ChunkSamples {
  readonly positions = new Float64Array(S * S * 3);
  readonly heights = new Float32Array(S * S);
  readonly geodetic = new Float32Array(S * S);
  readonly valid = new Uint8Array(S * S);
  readonly fade = new Float32Array(S * S);
  validCount = 0;
  #queue = new Int32Array(S * S);
  #distance = new Int32Array(S * S);

  /** Copies tile (cx, cy); past the grid's last column or row the last one repeats. */
  extract(elevations: Float32Array, width: number, height: number, placer: GridPlacer, cx: number, cy: number): void {
    let count = 0;
    for (let j = 0; j < S; j++) {
      const row = Math.min(cy * (S - 1) + j, height - 1);
      for (let i = 0; i < S; i++) {
        const col = Math.min(cx * (S - 1) + i, width - 1);
        const k = j * S + i;
        const e = elevations[row * width + col];
        const ok = e === e;
        placer.place(col, row, ok ? e : 0, this.positions, k * 3);
        this.heights[k] = ok ? this.positions[k * 3 + 1] : NaN;
        this.geodetic[k] = e;
        this.valid[k] = ok ? 1 : 0;
        if (ok) count++;
      }
    }
    this.validCount = count;
  }

  /**
   * Fills no-data samples in place, in row order, from their valid 4-neighbours;
   * false when the tile is to be skipped (under 30 % valid, or holes left).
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

  /** Breadth-first 4-neighbour distance from the no-data samples, on the mask taken before filling. */
  edgeFade(): void {
    const total = S * S;
    const fade = this.fade;
    if (this.validCount === total) {
      fade.fill(1);
      return;
    }
    const distance = this.#distance.fill(-1);
    const queue = this.#queue;
    let head = 0;
    let tail = 0;
    for (let k = 0; k < total; k++) {
      if (!this.valid[k]) {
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
