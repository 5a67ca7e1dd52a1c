import type { TerrainChunk } from '../../terrain';
import { FINE_RANGE_SHARE, MAX_PROJECTED_ERROR_PX, SMALL_LAYER_CHUNKS, TERRAIN_LOD_ERRORS } from './lodRule';

const MAX_LEVELS = 16;
// The switching distances are taken by division, the rule compares by division the other way
// round: a chunk is looked at again this much early so rounding can never skip a switch.
const SLACK_MARGIN = 1e-9;

/**
 * The level rule run over a whole layer at once. The products it compares are taken once a
 * pass and the arithmetic is `chooseLod`'s own, so both pick the same level to the last bit.
 * A chunk's distance moves no faster than the eye, so a chunk is looked at again only once
 * the eye has travelled as far as its distance is from the nearest switch.
 */
export class LevelPass {
  readonly size: number;
  /** The level of each chunk after the last pass. */
  readonly levels: Uint8Array;
  /** The chunks whose level the last pass changed, in `changed[0 .. changedCount)`. */
  readonly changed: Uint32Array;
  changedCount = 0;
  /** x, y, z and radius of each chunk. */
  readonly #spheres: Float64Array;
  readonly #levelCounts: Uint8Array;
  /** The level each chunk passed the rule at, before the range's one-finer step. */
  readonly #passed: Uint8Array;
  /** The eye's travel at which each chunk must be looked at again. */
  readonly #due: Float64Array;
  readonly #products = new Float64Array(MAX_LEVELS + 1);
  readonly #finer = new Uint8Array(MAX_LEVELS);
  #travel = 0;
  readonly #eye = new Float64Array(3);
  #started = false;
  #key: [number, number, number] = [NaN, NaN, NaN];

  /** `startLevels`: the levels drawn before the first pass, so its changes are counted from them (0 when left out). */
  constructor(chunks: readonly TerrainChunk[], startLevels?: ArrayLike<number>) {
    this.size = chunks.length;
    this.levels = startLevels ? Uint8Array.from(startLevels) : new Uint8Array(chunks.length);
    this.changed = new Uint32Array(chunks.length);
    this.#spheres = new Float64Array(4 * chunks.length);
    this.#levelCounts = new Uint8Array(chunks.length);
    this.#passed = new Uint8Array(chunks.length);
    this.#due = new Float64Array(chunks.length);
    chunks.forEach((chunk, i) => {
      this.#spheres.set([...chunk.center, chunk.boundingRadius], 4 * i);
      this.#levelCounts[i] = Math.min(chunk.lods.length, MAX_LEVELS);
    });
  }

  /** Each chunk's level for an eye at (x, y, z) in drawn heights, in `levels`. */
  choose(x: number, y: number, z: number, pixelsPerMetre: number, exaggeration: number, elevationRange: number): Uint8Array {
    const out = this.levels;
    const changed = this.changed;
    let count = 0;
    if (this.size <= SMALL_LAYER_CHUNKS) {
      for (let i = 0; i < this.size; i++) if (out[i] !== 0) changed[count++] = i;
      this.changedCount = count;
      return out.fill(0);
    }
    const products = this.#products;
    const finer = this.#finer;
    const key = this.#key;
    const due = this.#due;
    if (key[0] !== pixelsPerMetre || key[1] !== exaggeration || key[2] !== elevationRange || !this.#started) {
      this.#key = [pixelsPerMetre, exaggeration, elevationRange];
      for (let v = 0; v <= MAX_LEVELS; v++) {
        const error = v < TERRAIN_LOD_ERRORS.length ? TERRAIN_LOD_ERRORS[v] : Infinity;
        products[v] = error * exaggeration * pixelsPerMetre;
        if (v < MAX_LEVELS) finer[v] = (v === 1 || v === 2) && error > FINE_RANGE_SHARE * elevationRange ? v - 1 : v;
      }
      due.fill(-Infinity);
      this.#eye.set([x, y, z]);
      this.#started = true;
    }
    const last = this.#eye;
    this.#travel += Math.sqrt((x - last[0]) ** 2 + (y - last[1]) ** 2 + (z - last[2]) ** 2);
    last[0] = x;
    last[1] = y;
    last[2] = z;
    const travel = this.#travel;
    const s = this.#spheres;
    const counts = this.#levelCounts;
    const passed = this.#passed;
    const limit = MAX_PROJECTED_ERROR_PX;
    for (let i = 0; i < this.size; i++) {
      if (due[i] > travel) continue;
      const dx = x - s[4 * i];
      const dy = y - s[4 * i + 1] * exaggeration;
      const dz = z - s[4 * i + 2];
      const d = Math.max(1, Math.sqrt(dx * dx + dy * dy + dz * dz) - s[4 * i + 3]);
      const top = counts[i] - 1;
      let level = 0;
      for (let v = top; v >= 1; v--) {
        if (products[v] / d <= limit) {
          level = v;
          break;
        }
      }
      passed[i] = level;
      const drawn = finer[level];
      if (out[i] !== drawn) {
        out[i] = drawn;
        changed[count++] = i;
      }
      // The distances at which this level gives way to the next coarser or finer one.
      const coarser = level < top ? products[level + 1] / limit : Infinity;
      const finerAt = level > 0 ? products[level] / limit : -Infinity;
      const slack = Math.min(coarser - d, d - finerAt) - SLACK_MARGIN * (d + 1);
      due[i] = travel + Math.max(0, slack);
    }
    this.changedCount = count;
    return out;
  }
}
