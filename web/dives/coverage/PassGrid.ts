// Seabed cells that count how many separate passes of a camera have seen them.

export const coverageCellSizeM = 0.5;

/** Polygons spanning more cells than this (500 m × 500 m at 0.5 m) are not rasterised. */
export const MAX_POLYGON_CELLS = 1_000_000;

// Keys hold (a + 2^25) · 2^26 + (b + 2^25), exact in a double only while both stay within ±2^25.
const OFFSET = 2 ** 25;
const SPAN = 2 ** 26;
const CHUNK = 64;

/** A later footprint counts again only when its seq is more than this past the cell's last one. */
const SAME_PASS_SEQS = 2;

export type PolygonPoint = readonly [number, number, number] | readonly [number, number];

export interface Cell {
  passCount: number;
  lastSeq: number;
}

export interface TouchedCell {
  cx: number;
  cz: number;
  passCount: number;
}

export interface CellBounds {
  minCx: number;
  minCz: number;
  maxCx: number;
  maxCz: number;
}

interface Chunk {
  counts: Uint32Array;
  lastSeqs: Float64Array;
}

const key = (a: number, b: number): number => (a + OFFSET) * SPAN + (b + OFFSET);
const inKeyRange = (c: number): boolean => c >= -OFFSET && c < OFFSET;

export class PassGrid {
  private readonly chunks = new Map<number, Chunk>();
  private readonly touched: number[] = [];
  private cachedKey = Number.NaN;
  private cachedChunk: Chunk | null = null;
  private cellBounds: CellBounds | null = null;
  private highestCount = 0;

  constructor(readonly cellSizeM = coverageCellSizeM) {}

  /** Rasterises the convex hull of the points (x, z), counting a pass in each covered cell. */
  applyPolygon(points: readonly PolygonPoint[], seq: number, collect = true): TouchedCell[] {
    const out: TouchedCell[] = [];
    if (!Number.isFinite(seq)) return out;
    const hull = convexHull(points);
    if (hull === null || hull.length < 3) return out;
    const size = this.cellSizeM;
    let minX = Infinity, maxX = -Infinity, minZ = Infinity, maxZ = -Infinity;
    for (const [x, z] of hull) {
      minX = Math.min(minX, x);
      maxX = Math.max(maxX, x);
      minZ = Math.min(minZ, z);
      maxZ = Math.max(maxZ, z);
    }
    const minCx = Math.floor(minX / size), maxCx = Math.floor(maxX / size);
    const minCz = Math.floor(minZ / size), maxCz = Math.floor(maxZ / size);
    if (![minCx, maxCx, minCz, maxCz].every(inKeyRange)) return out;
    if ((maxCx - minCx + 1) * (maxCz - minCz + 1) > MAX_POLYGON_CELLS) return out;

    const crossings: number[] = [];
    for (let cz = minCz; cz <= maxCz; cz++) {
      rowCrossings(hull, (cz + 0.5) * size, crossings);
      if (crossings.length === 0) continue;
      if (crossings.length === 2) {
        const left = Math.min(crossings[0], crossings[1]);
        const right = Math.max(crossings[0], crossings[1]);
        const first = Math.max(minCx, firstCentreAtOrAfter(left, size));
        const last = Math.min(maxCx, firstCentreAtOrAfter(right, size) - 1);
        for (let cx = first; cx <= last; cx++) this.touch(cx, cz, seq, collect ? out : null);
      } else {
        for (let cx = minCx; cx <= maxCx; cx++) {
          const centre = (cx + 0.5) * size;
          let right = 0;
          for (const x of crossings) if (x > centre) right++;
          if (right % 2 === 1) this.touch(cx, cz, seq, collect ? out : null);
        }
      }
    }
    return out;
  }

  getCell(cx: number, cz: number): Cell | null {
    if (!inKeyRange(cx) || !inKeyRange(cz)) return null;
    const chunk = this.chunkAt(cx, cz, false);
    if (!chunk) return null;
    const i = cellIndex(cx, cz);
    return chunk.counts[i] === 0 ? null : { passCount: chunk.counts[i], lastSeq: chunk.lastSeqs[i] };
  }

  getPassCount(cx: number, cz: number): number {
    return this.getCell(cx, cz)?.passCount ?? 0;
  }

  /** Every touched cell, in the order it was first touched. */
  *entries(): IterableIterator<[number, number, Cell]> {
    for (const k of this.touched) {
      const cx = Math.floor(k / SPAN) - OFFSET;
      const cz = (k % SPAN) - OFFSET;
      yield [cx, cz, this.getCell(cx, cz)!];
    }
  }

  /** Cells [from, to) in first-touch order with their counts, without an object per cell. */
  forEachCell(visit: (cx: number, cz: number, passCount: number) => void, from = 0, to = this.touched.length): void {
    const end = Math.min(to, this.touched.length);
    for (let i = from; i < end; i++) {
      const k = this.touched[i];
      const cx = Math.floor(k / SPAN) - OFFSET;
      const cz = (k % SPAN) - OFFSET;
      const chunk = this.chunkAt(cx, cz, false)!;
      visit(cx, cz, chunk.counts[cellIndex(cx, cz)]);
    }
  }

  get touchedCount(): number {
    return this.touched.length;
  }

  /** The most passes any cell has counted. */
  get maxPassCount(): number {
    return this.highestCount;
  }

  /** The cell bounds of every touched cell, or null before the first. */
  bounds(): CellBounds | null {
    return this.cellBounds ? { ...this.cellBounds } : null;
  }

  clear(): void {
    this.chunks.clear();
    this.touched.length = 0;
    this.cachedKey = Number.NaN;
    this.cachedChunk = null;
    this.cellBounds = null;
    this.highestCount = 0;
  }

  private touch(cx: number, cz: number, seq: number, out: TouchedCell[] | null): void {
    const chunk = this.chunkAt(cx, cz, true)!;
    const i = cellIndex(cx, cz);
    const count = chunk.counts[i];
    if (count === 0) {
      this.touched.push(key(cx, cz));
      this.grow(cx, cz);
      chunk.counts[i] = 1;
      chunk.lastSeqs[i] = seq;
      if (this.highestCount === 0) this.highestCount = 1;
    } else {
      if (seq > chunk.lastSeqs[i] + SAME_PASS_SEQS) {
        chunk.counts[i] = count + 1;
        if (count + 1 > this.highestCount) this.highestCount = count + 1;
      }
      if (seq > chunk.lastSeqs[i]) chunk.lastSeqs[i] = seq;
    }
    if (out) out.push({ cx, cz, passCount: chunk.counts[i] });
  }

  private grow(cx: number, cz: number): void {
    const b = this.cellBounds;
    if (!b) {
      this.cellBounds = { minCx: cx, minCz: cz, maxCx: cx, maxCz: cz };
      return;
    }
    if (cx < b.minCx) b.minCx = cx;
    if (cx > b.maxCx) b.maxCx = cx;
    if (cz < b.minCz) b.minCz = cz;
    if (cz > b.maxCz) b.maxCz = cz;
  }

  private chunkAt(cx: number, cz: number, create: boolean): Chunk | null {
    const k = key(cx >> 6, cz >> 6);
    if (k === this.cachedKey) return this.cachedChunk;
    let chunk = this.chunks.get(k) ?? null;
    if (!chunk) {
      if (!create) return null;
      chunk = { counts: new Uint32Array(CHUNK * CHUNK), lastSeqs: new Float64Array(CHUNK * CHUNK).fill(-1) };
      this.chunks.set(k, chunk);
    }
    this.cachedKey = k;
    this.cachedChunk = chunk;
    return chunk;
  }
}

const cellIndex = (cx: number, cz: number): number => ((cz & 63) << 6) | (cx & 63);

// The lowest cell whose centre lies at or right of x.
function firstCentreAtOrAfter(x: number, size: number): number {
  let cx = Math.ceil(x / size - 0.5);
  while ((cx + 0.5) * size < x) cx++;
  while ((cx - 0.5) * size >= x) cx--;
  return cx;
}

/** Where the hull's edges cross the line z: an edge counts when one end is at or below it and the other above. */
export function rowCrossings(hull: readonly (readonly [number, number])[], z: number, out: number[]): void {
  out.length = 0;
  for (let i = 0; i < hull.length; i++) {
    const p = hull[i];
    const q = hull[(i + 1) % hull.length];
    const [lo, hi] = p[1] <= q[1] ? [p, q] : [q, p];
    if (lo[1] <= z && hi[1] > z) out.push(lo[0] + ((z - lo[1]) * (hi[0] - lo[0])) / (hi[1] - lo[1]));
  }
}

/** Monotone-chain hull in (x, z), collinear points dropped; null for a non-finite coordinate. */
export function convexHull(points: readonly PolygonPoint[]): [number, number][] | null {
  const xz: [number, number][] = [];
  for (const p of points) {
    const x = p[0];
    const z = p.length === 3 ? p[2] : p[1];
    if (!Number.isFinite(x) || !Number.isFinite(z)) return null;
    xz.push([x, z]);
  }
  xz.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  if (xz.length < 3) return xz;
  const cross = (o: [number, number], a: [number, number], b: [number, number]) =>
    (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  const lower: [number, number][] = [];
  for (const p of xz) {
    while (lower.length >= 2 && cross(lower[lower.length - 2], lower[lower.length - 1], p) <= 0) lower.pop();
    lower.push(p);
  }
  const upper: [number, number][] = [];
  for (let i = xz.length - 1; i >= 0; i--) {
    const p = xz[i];
    while (upper.length >= 2 && cross(upper[upper.length - 2], upper[upper.length - 1], p) <= 0) upper.pop();
    upper.push(p);
  }
  lower.pop();
  upper.pop();
  return lower.concat(upper);
}
