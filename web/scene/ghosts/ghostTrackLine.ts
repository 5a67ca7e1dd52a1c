import * as THREE from 'three';
import type { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { LineSegments2 } from 'three/examples/jsm/lines/LineSegments2.js';
import { LineSegmentsGeometry } from 'three/examples/jsm/lines/LineSegmentsGeometry.js';
import type { TrackPoint } from './GhostTrail';

// A ghost's dashed track as one wide line over buffers made once at full size.
// Segments are drawn independently, so they live in a ring: a growing track
// writes and uploads only its new segments, and the oldest ones it drops are
// blanked where they lie. Uploading the whole track at every redraw stalled
// the frame on the copy.

export class GhostTrackLine {
  readonly line: LineSegments2;
  readonly #geometry = new LineSegmentsGeometry();
  readonly #ends: THREE.InstancedInterleavedBuffer;
  readonly #distances: THREE.InstancedInterleavedBuffer;
  readonly #capacity: number;
  /** Segments ever written since the last full rewrite; the next goes to slot head mod capacity. */
  #head = 0;
  /** Segments drawn now, the newest last. */
  #live = 0;
  #lastEnd: TrackPoint | null = null;
  #k = NaN;
  #travelled = 0;

  constructor(material: LineMaterial, capacity: number) {
    hideBlankSegments(material);
    this.#capacity = Math.max(1, capacity);
    this.#ends = new THREE.InstancedInterleavedBuffer(new Float32Array(this.#capacity * 6), 6, 1);
    this.#distances = new THREE.InstancedInterleavedBuffer(new Float32Array(this.#capacity * 2), 2, 1);
    this.#ends.setUsage(THREE.DynamicDrawUsage);
    this.#distances.setUsage(THREE.DynamicDrawUsage);
    const g = this.#geometry;
    g.setAttribute('instanceStart', new THREE.InterleavedBufferAttribute(this.#ends, 3, 0));
    g.setAttribute('instanceEnd', new THREE.InterleavedBufferAttribute(this.#ends, 3, 3));
    g.setAttribute('instanceDistanceStart', new THREE.InterleavedBufferAttribute(this.#distances, 1, 0));
    g.setAttribute('instanceDistanceEnd', new THREE.InterleavedBufferAttribute(this.#distances, 1, 1));
    g.instanceCount = 0;
    g.boundingBox = new THREE.Box3();
    g.boundingSphere = new THREE.Sphere();
    this.line = new LineSegments2(g, material);
    this.line.renderOrder = 2;
    this.line.frustumCulled = false;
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
    const g = this.#geometry;
    g.instanceCount = Math.min(this.#head, this.#capacity);
    g.boundingBox!.getBoundingSphere(g.boundingSphere!);
    return this.#live;
  }

  dispose(): void {
    this.line.removeFromParent();
    this.#geometry.dispose();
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
    this.#k = k;
    this.#head = 0;
    this.#live = 0;
    this.#travelled = 0;
    this.#lastEnd = null;
    this.#geometry.boundingBox!.makeEmpty();
    for (const run of runs) for (let i = 1; i < run.length; i++) this.#put(run[i - 1], run[i]);
    // Whole track: fewer segments than the ring holds were ever drawn since.
    this.#live = Math.min(this.#head, this.#capacity);
    this.#range(0, this.#live);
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
    const distances = this.#distances.array as Float32Array;
    for (let s = oldest; s < oldest + count; s++) distances.fill(BLANK, (s % this.#capacity) * 2, (s % this.#capacity) * 2 + 2);
    this.#range(oldest, count, 'distances');
  }

  #put(a: TrackPoint, b: TrackPoint): void {
    const k = this.#k;
    const slot = this.#head % this.#capacity;
    const ends = this.#ends.array as Float32Array;
    const distances = this.#distances.array as Float32Array;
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
    this.#geometry.boundingBox!.expandByPoint(_p.set(a.x, a.y * k, a.z)).expandByPoint(_p.set(b.x, b.y * k, b.z));
    this.#head += 1;
    this.#lastEnd = b;
  }

  /** Marks count ring slots from global index start for upload, split where the ring wraps. */
  #range(start: number, count: number, what: 'all' | 'distances' = 'all'): void {
    const n = Math.min(count, this.#capacity);
    if (n <= 0) return;
    const withEnds = what === 'all';
    if (withEnds) this.#ends.needsUpdate = true;
    this.#distances.needsUpdate = true;
    const first = start % this.#capacity;
    const tail = Math.min(n, this.#capacity - first);
    const mark = (slot: number, length: number) => {
      if (withEnds) this.#ends.addUpdateRange(slot * 6, length * 6);
      this.#distances.addUpdateRange(slot * 2, length * 2);
    };
    mark(first, tail);
    if (n > tail) mark(0, n - tail);
  }
}

const _p = new THREE.Vector3();

/** Dash distance of a blanked segment; real ones run from zero up. */
export const BLANK = -1;

// A blanked segment collapses onto one point outside the clip volume, so it is
// rejected before rasterising; NaN positions would leave that to the
// rasteriser's undefined handling.
const HIDE_BLANK = /* glsl */ `
  #include <fog_vertex>
  #ifdef USE_DASH
    if (instanceDistanceStart < 0.0) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
  #endif
`;

function hideBlankSegments(material: LineMaterial): void {
  if (material.vertexShader.includes('instanceDistanceStart < 0.0')) return;
  material.vertexShader = material.vertexShader.replace('#include <fog_vertex>', HIDE_BLANK);
  material.needsUpdate = true;
}

function segmentsAfter(runs: readonly (readonly TrackPoint[])[], since: { run: number; index: number }): number {
  let n = runs[since.run].length - 1 - since.index;
  for (let r = since.run + 1; r < runs.length; r++) n += Math.max(0, runs[r].length - 1);
  return n;
}
