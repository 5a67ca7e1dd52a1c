import * as THREE from 'three';
import type { DrapedTexture } from '../../terrain';

// The RGBA bytes draped over the terrain: one byte per channel per seabed cell, texel
// (cx − minCx, cz − minCz), row 0 at the lowest z as the terrain shader reads it.

export const FIRST_SIDE = 128;
export const MAX_SIDE = 4096;
const MARGIN = 64;

/** A placed window of cells: [min, min + size) on each axis. */
export interface CellWindow {
  minCx: number;
  minCz: number;
  width: number;
  height: number;
}

/** Where one axis goes so that it holds cell c, or null when it already does. */
export function placeAxis(min: number, size: number, c: number): [number, number] | null {
  if (c >= min && c < min + size) return null;
  const below = c < min;
  if (size < MAX_SIDE) {
    // Grow by at least half the side, so a long line reallocates a handful of times, not every 32 m.
    const margin = Math.max(MARGIN, Math.ceil(size / 2));
    const grown = below ? [c - margin, min + size - (c - margin)] : [min, c + margin + 1 - min];
    if (grown[1] <= MAX_SIDE) return grown as [number, number];
    // The cap reached: keep the far edge where it can, with the cell and its margin in.
    return below ? [Math.min(min + size - MAX_SIDE, c - MARGIN), MAX_SIDE] : [Math.max(min, c + MARGIN + 1 - MAX_SIDE), MAX_SIDE];
  }
  // Capped: move a quarter side at least, further if that does not bring the cell in with its margin.
  const step = MAX_SIDE / 4;
  const needed = below ? min - (c - MARGIN) : c + MARGIN + 1 - (min + size);
  const shift = Math.max(step, needed);
  return [below ? min - shift : min + shift, size];
}

export class CoverageRaster {
  constructor(readonly cellSizeM: number) {}

  #window: CellWindow | null = null;
  #data: Uint8Array = new Uint8Array(0);
  #texture: THREE.DataTexture | null = null;
  #drape: DrapedTexture | null = null;
  // Changed span of each row since the last upload; lo > hi when clean.
  #rowLo = new Int32Array(0);
  #rowHi = new Int32Array(0);
  #dirtyRows: number[] = [];
  #wholeUpload = false;

  get window(): Readonly<CellWindow> | null {
    return this.#window;
  }

  get data(): Uint8Array {
    return this.#data;
  }

  get texture(): THREE.DataTexture | null {
    return this.#texture;
  }

  contains(cx: number, cz: number): boolean {
    const w = this.#window;
    return w !== null && cx >= w.minCx && cx < w.minCx + w.width && cz >= w.minCz && cz < w.minCz + w.height;
  }

  /** Moves or grows the raster so that it holds the cell; answers the window it had before, or undefined when unchanged. */
  include(cx: number, cz: number): CellWindow | null | undefined {
    const w = this.#window;
    if (!w) {
      const half = FIRST_SIDE / 2;
      this.reshape({ minCx: cx - half, minCz: cz - half, width: FIRST_SIDE, height: FIRST_SIDE });
      return null;
    }
    const x = placeAxis(w.minCx, w.width, cx);
    const z = placeAxis(w.minCz, w.height, cz);
    if (!x && !z) return undefined;
    const before = { ...w };
    this.reshape({
      minCx: x ? x[0] : w.minCx,
      width: x ? x[1] : w.width,
      minCz: z ? z[0] : w.minCz,
      height: z ? z[1] : w.height,
    });
    return before;
  }

  /** New bytes for the window, keeping what the old one held where they overlap; uploaded whole. */
  reshape(next: CellWindow): void {
    const old = this.#window;
    const data = new Uint8Array(next.width * next.height * 4);
    if (old) {
      const x0 = Math.max(old.minCx, next.minCx);
      const x1 = Math.min(old.minCx + old.width, next.minCx + next.width);
      const z0 = Math.max(old.minCz, next.minCz);
      const z1 = Math.min(old.minCz + old.height, next.minCz + next.height);
      for (let cz = z0; cz < z1 && x0 < x1; cz++) {
        const from = ((cz - old.minCz) * old.width + (x0 - old.minCx)) * 4;
        const to = ((cz - next.minCz) * next.width + (x0 - next.minCx)) * 4;
        data.set(this.#data.subarray(from, from + (x1 - x0) * 4), to);
      }
    }
    this.#window = { ...next };
    this.#data = data;
    this.#rowLo = new Int32Array(next.height).fill(next.width);
    this.#rowHi = new Int32Array(next.height).fill(-1);
    this.#dirtyRows.length = 0;
    this.#texture?.dispose();
    const texture = new THREE.DataTexture(data, next.width, next.height, THREE.RGBAFormat, THREE.UnsignedByteType);
    texture.magFilter = THREE.NearestFilter;
    texture.minFilter = THREE.NearestFilter;
    texture.generateMipmaps = false;
    // The bytes are alphas, not colours.
    texture.colorSpace = THREE.NoColorSpace;
    texture.flipY = false;
    this.#texture = texture;
    this.#wholeUpload = true;
    this.#drape = null;
  }

  /** Writes a channel's byte of a cell inside the window. */
  write(cx: number, cz: number, channel: number, value: number): void {
    const w = this.#window!;
    const col = cx - w.minCx;
    const row = cz - w.minCz;
    const i = (row * w.width + col) * 4 + channel;
    if (this.#data[i] === value) return;
    this.#data[i] = value;
    if (this.#wholeUpload) return;
    if (this.#rowHi[row] < this.#rowLo[row]) this.#dirtyRows.push(row);
    if (col < this.#rowLo[row]) this.#rowLo[row] = col;
    if (col > this.#rowHi[row]) this.#rowHi[row] = col;
  }

  read(cx: number, cz: number, channel: number): number {
    const w = this.#window;
    if (!w || !this.contains(cx, cz)) return 0;
    return this.#data[((cz - w.minCz) * w.width + (cx - w.minCx)) * 4 + channel];
  }

  /** Hands the changes to the texture; answers whether anything is to upload. */
  flush(): boolean {
    const texture = this.#texture;
    if (!texture) return false;
    if (this.#wholeUpload) {
      this.#wholeUpload = false;
      texture.clearUpdateRanges();
      texture.needsUpdate = true;
      return true;
    }
    const rows = this.#dirtyRows;
    if (rows.length === 0) return false;
    const width = this.#window!.width;
    for (const row of rows) {
      const lo = this.#rowLo[row];
      texture.addUpdateRange((row * width + lo) * 4, (this.#rowHi[row] - lo + 1) * 4);
      this.#rowLo[row] = width;
      this.#rowHi[row] = -1;
    }
    rows.length = 0;
    texture.needsUpdate = true;
    return true;
  }

  /** The draping data, the same object until the raster is reshaped. */
  drape(): DrapedTexture | null {
    const w = this.#window;
    if (!w || !this.#texture) return null;
    this.#drape ??= {
      texture: this.#texture,
      boundsMin: [w.minCx * this.cellSizeM, w.minCz * this.cellSizeM],
      boundsSize: [w.width * this.cellSizeM, w.height * this.cellSizeM],
    };
    return this.#drape;
  }

  dispose(): void {
    this.#texture?.dispose();
    this.#texture = null;
    this.#window = null;
    this.#drape = null;
    this.#data = new Uint8Array(0);
    this.#dirtyRows.length = 0;
    this.#wholeUpload = false;
  }
}
