import * as THREE from 'three';
import type { LineSegments2 } from 'three/examples/jsm/lines/LineSegments2.js';
import { BLANK, GhostTrackBatch, type TrackRegion } from './ghostTrackBatch';
import type { TrackPoint } from './GhostTrail';

export { BLANK } from './ghostTrackBatch';

// A ghost's dashed track within the ghosts' shared line, over a region made once
// at full size. Segments are drawn independently, so they live in a ring: a
// growing track writes and uploads only its new segments, and the oldest ones it
// drops are blanked where they lie. Uploading the whole track at every redraw
// stalled the frame on the copy.

export class GhostTrackLine {
  readonly #batch: GhostTrackBatch;
  readonly #index: number;
  readonly #region: TrackRegion;
  readonly #capacity: number;
  readonly bounds = new THREE.Box3();
  /** Segments ever written since the last full rewrite; the next goes to slot head mod capacity. */
  #head = 0;
  /** Segments drawn now, the newest last. */
  #live = 0;
  #lastEnd: TrackPoint | null = null;
  #k = NaN;
  #travelled = 0;
  #gone = false;

  /** Joins `batch`; throws when it is full (the caller picks another). */
  constructor(batch: GhostTrackBatch) {
    const joined = batch.join({ used: () => this.#used(), bounds: this.bounds });
    if (!joined) throw new Error('The ghosts\' track line is full.');
    this.#batch = batch;
    this.#index = joined.index;
    this.#region = joined.region;
    this.#capacity = joined.region.capacity;
  }

  /** The shared line this track is drawn in. */
  get line(): LineSegments2 {
    return this.#batch.line;
  }

  get visible(): boolean {
    return this.#batch.shown(this.#index);
  }

  set visible(shown: boolean) {
    this.#batch.setShown(this.#index, shown);
  }

  get dashScale(): number {
    return this.#batch.dashScale(this.#index);
  }

  set dashScale(scale: number) {
    this.#batch.setDashScale(this.#index, scale);
  }

  setColour(colour: THREE.ColorRepresentation): void {
    this.#batch.setColour(this.#index, colour);
  }

  /**
   * Draws each run's segments with heights times k, dashes measured along the whole track; gives
   * the segment count. Runs that only grew at their end (and lost points at their start) since the
   * last call are written in part; anything else is written whole.
   */
  write(runs: readonly (readonly TrackPoint[])[], k: number): number {
    let total = 0;
    for (const run of runs) total += Math.max(0, run.length - 1);
    const since = k === this.#k ? this.#after(runs) : null;
    const appended = since ? segmentsAfter(runs, since) : 0;
    const dropped = this.#live + appended - total;
    if (!since || dropped < 0 || dropped > this.#live) this.#rewrite(runs, k);
    else {
      // Blanked first: new segments may take the freed slots.
      this.#blank(this.#head - this.#live, dropped);
      this.#append(runs, since);
      this.#live = total;
    }
    this.#region.changed();
    return this.#live;
  }

  /** Gives the region back to the shared line, blanked. */
  dispose(): void {
    if (this.#gone) return;
    this.#gone = true;
    this.#batch.leave(this.#index);
  }

  #used(): number {
    return Math.min(this.#head, this.#capacity);
  }

  /** Where the last written segment ends: run and point index, or null when it is gone. */
  #after(runs: readonly (readonly TrackPoint[])[]): { run: number; index: number } | null {
    if (this.#live === 0 || !this.#lastEnd) return null;
    for (let r = runs.length - 1; r >= 0; r--) {
      const run = runs[r];
      for (let i = run.length - 1; i >= 0; i--) if (run[i] === this.#lastEnd) return { run: r, index: i };
    }
    return null;
  }

  #rewrite(runs: readonly (readonly TrackPoint[])[], k: number): void {
    const before = this.#used();
    this.#k = k;
    this.#head = 0;
    this.#live = 0;
    this.#travelled = 0;
    this.#lastEnd = null;
    this.bounds.makeEmpty();
    for (const run of runs) for (let i = 1; i < run.length; i++) this.#put(run[i - 1], run[i]);
    // Whole track: fewer segments than the ring holds were ever drawn since.
    this.#live = this.#used();
    this.#range(0, this.#live);
    // The shared line may draw past this track's end: what the longer one left there goes blank.
    this.#blank(this.#live, before - this.#live);
  }

  #append(runs: readonly (readonly TrackPoint[])[], since: { run: number; index: number }): void {
    const from = this.#head;
    for (let r = since.run; r < runs.length; r++) {
      const run = runs[r];
      for (let i = r === since.run ? since.index + 1 : 1; i < run.length; i++) this.#put(run[i - 1], run[i]);
    }
    this.#range(from, this.#head - from);
  }

  /** Blanks count segments from global index oldest: the material hides a segment whose dashes start below zero. */
  #blank(oldest: number, count: number): void {
    if (count <= 0) return;
    const distances = this.#region.distances();
    const base = this.#region.offset * 2;
    for (let s = oldest; s < oldest + count; s++) {
      const at = base + (s % this.#capacity) * 2;
      distances[at] = BLANK;
      distances[at + 1] = BLANK;
    }
    this.#range(oldest, count, false);
  }

  #put(a: TrackPoint, b: TrackPoint): void {
    const k = this.#k;
    const slot = this.#region.offset + (this.#head % this.#capacity);
    const ends = this.#region.ends();
    const distances = this.#region.distances();
    const o = slot * 6;
    ends[o] = a.x;
    ends[o + 1] = a.y * k;
    ends[o + 2] = a.z;
    ends[o + 3] = b.x;
    ends[o + 4] = b.y * k;
    ends[o + 5] = b.z;
    distances[slot * 2] = this.#travelled;
    this.#travelled += Math.hypot(b.x - a.x, (b.y - a.y) * k, b.z - a.z);
    distances[slot * 2 + 1] = this.#travelled;
    this.bounds.expandByPoint(_p.set(a.x, a.y * k, a.z)).expandByPoint(_p.set(b.x, b.y * k, b.z));
    this.#head += 1;
    this.#lastEnd = b;
  }

  /** Marks count ring slots from global index start for upload, split where the ring wraps. */
  #range(start: number, count: number, withEnds = true): void {
    const n = Math.min(count, this.#capacity);
    if (n <= 0) return;
    const first = start % this.#capacity;
    const tail = Math.min(n, this.#capacity - first);
    this.#region.mark(first, tail, withEnds);
    if (n > tail) this.#region.mark(0, n - tail, withEnds);
  }
}

const _p = new THREE.Vector3();

function segmentsAfter(runs: readonly (readonly TrackPoint[])[], since: { run: number; index: number }): number {
  let n = runs[since.run].length - 1 - since.index;
  for (let r = since.run + 1; r < runs.length; r++) n += Math.max(0, runs[r].length - 1);
  return n;
}
