import { CHUNK_GRID_SIZE, EDGE_FADE_SAMPLES, MAX_FILL_PASSES, MIN_VALID_FRACTION } from '../terrainTypes';
import type { PlacedRows } from './placeGrid';

const S = CHUNK_GRID_SIZE;

/** One tile's 65 x 65 working set, reused from tile to tile. */
export class ChunkSamples {
  /** scene x, y, z per sample; y is NaN at no-data samples until they are filled */
  readonly positions = new Float32Array(S * S * 3);
  readonly heights = new Float32Array(S * S);
  readonly valid = new Uint8Array(S * S);
  readonly fade = new Float32Array(S * S);
  validCount = 0;
  #queue = new Int32Array(S * S);
  #distance = new Int32Array(S * S);

  /**
   * Copies tile (cx, cy) from placed rows (scene x, y, z per node, y NaN at
   * no-data) holding grid rows rowStart onwards; past the grid's last column
   * or row the last one repeats.
   */
  extract(band: PlacedRows, cx: number, cy: number): void {
    const { xyz, width, height, rowStart } = band;
    const col0 = cx * (S - 1);
    const cols = Math.min(S, width - col0);
    const p = this.positions;
    for (let j = 0; j < S; j++) {
      const row = Math.min(cy * (S - 1) + j, height - 1) - rowStart;
      const from = 3 * (row * width + col0);
      p.set(xyz.subarray(from, from + 3 * cols), 3 * j * S);
      for (let i = cols; i < S; i++) p.copyWithin(3 * (j * S + i), 3 * (j * S + cols - 1), 3 * (j * S + cols));
    }
    let count = 0;
    for (let k = 0; k < S * S; k++) {
      const y = p[3 * k + 1];
      this.heights[k] = y;
      const ok = y === y;
      this.valid[k] = ok ? 1 : 0;
      if (ok) count++;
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
    let remaining = total - this.validCount;
    for (let pass = 0; pass < MAX_FILL_PASSES && remaining > 0; pass++) {
      for (let j = 0; j < S; j++) {
        for (let i = 0; i < S; i++) {
          const k = j * S + i;
          if (h[k] === h[k]) continue;
          let sum = 0;
          let n = 0;
          if (i > 0 && h[k - 1] === h[k - 1]) { sum += h[k - 1]; n++; }
          if (i < S - 1 && h[k + 1] === h[k + 1]) { sum += h[k + 1]; n++; }
          if (j > 0 && h[k - S] === h[k - S]) { sum += h[k - S]; n++; }
          if (j < S - 1 && h[k + S] === h[k + S]) { sum += h[k + S]; n++; }
          if (n > 0) {
            h[k] = sum / n;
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
