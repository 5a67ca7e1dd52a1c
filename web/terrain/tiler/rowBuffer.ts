// The tiles of one tile row, every one's own arrays in one buffer: a row then
// goes to the page as one message moving one buffer, where a buffer per tile
// cost the page a transfer per tile. The buffer is sized from the rows before
// and grows by copying; views are made once the row is done.
import type { TerrainLod } from '../terrainTypes';

type Kind = 'f32' | 'u32';
interface Placed {
  lod: TerrainLod;
  key: 'positions' | 'elevations' | 'indices' | 'edgeFade';
  kind: Kind;
  at: number;
  length: number;
}

export class RowBuffer {
  #bytes = new Uint8Array(0);
  #used = 0;
  #placed: Placed[] = [];
  // what the last row held, for the next one's first guess
  #lastRow = 0;

  /** Copies the arrays of each level that are its own (keys) into the row and answers the levels that will hold their views. */
  place(lods: TerrainLod[], own: (lod: TerrainLod, level: number, key: Placed['key']) => boolean): TerrainLod[] {
    return lods.map((source, level) => {
      const lod = { ...source };
      for (const key of ['positions', 'elevations', 'indices', 'edgeFade'] as const) {
        if (!own(source, level, key)) continue;
        const array = source[key];
        const at = this.#reserve(array.byteLength);
        this.#bytes.set(new Uint8Array(array.buffer, array.byteOffset, array.byteLength), at);
        this.#placed.push({ lod, key, kind: array instanceof Uint32Array ? 'u32' : 'f32', at, length: array.length });
      }
      return lod;
    });
  }

  /** Ends the row: its levels now hold views of one buffer of exactly the row's size, which is answered. */
  finish(): ArrayBuffer {
    const used = this.#used;
    // a buffer much larger than the row is cut to size, so the page keeps little slack
    const buffer = this.#bytes.byteLength - used <= used >> 4 ? this.#bytes.buffer : this.#bytes.slice(0, used).buffer;
    for (const p of this.#placed) {
      (p.lod as unknown as Record<string, Float32Array | Uint32Array>)[p.key] = p.kind === 'u32' ? new Uint32Array(buffer, p.at, p.length) : new Float32Array(buffer, p.at, p.length);
    }
    this.#lastRow = used;
    this.#bytes = new Uint8Array(0);
    this.#used = 0;
    this.#placed = [];
    return buffer as ArrayBuffer;
  }

  #reserve(bytes: number): number {
    const at = this.#used;
    if (at + bytes > this.#bytes.byteLength) {
      const grown = new Uint8Array(Math.max(at + bytes, 2 * this.#bytes.byteLength, this.#lastRow + (this.#lastRow >> 5), 1 << 16));
      grown.set(this.#bytes.subarray(0, at));
      this.#bytes = grown;
    }
    this.#used = at + bytes;
    return at;
  }
}
