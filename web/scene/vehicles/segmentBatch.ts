import * as THREE from 'three';
import type { TrailPoint } from './TrailBuffer';

// Every vehicle's trail and route is drawn in one call: in a software renderer
// each draw call costs more than the few thousand segments it holds. Each line
// keeps its own segments and colour; the shared buffer packs the shown ones in
// order, so a line whose count is unchanged rewrites only its own range.

/** One vehicle's line within a batch. */
export class BatchSlot {
  data: Float32Array;
  segments = 0;
  shown = true;
  readonly #batch: SegmentBatch;

  constructor(
    batch: SegmentBatch,
    segments: number,
    readonly colour: THREE.Color,
  ) {
    this.#batch = batch;
    this.data = new Float32Array(Math.max(1, segments) * 6);
  }

  /** Segments drawn in the batch: none while hidden. */
  get drawnSegments(): number {
    return this.shown ? this.segments : 0;
  }

  /** One segment per consecutive pair within each run; runs are never joined. */
  drawRuns(runs: readonly (readonly TrailPoint[])[], exaggeration: number): number {
    let segments = 0;
    for (const run of runs) segments += Math.max(0, run.length - 1);
    if (segments * 6 > this.data.length) this.data = new Float32Array(Math.max(segments, (this.data.length / 6) * 2) * 6);
    const a = this.data;
    let i = 0;
    for (const run of runs) {
      for (let k = 1; k < run.length; k++) {
        const p = run[k - 1];
        const q = run[k];
        a[i++] = p.x;
        a[i++] = p.y * exaggeration;
        a[i++] = p.z;
        a[i++] = q.x;
        a[i++] = q.y * exaggeration;
        a[i++] = q.z;
      }
    }
    const before = this.drawnSegments;
    this.segments = segments;
    this.#batch.changed(this, before);
    return segments;
  }

  /** A polyline through the points, closed back to the first when asked; fewer than two draw nothing. */
  drawPath(points: readonly TrailPoint[], closed: boolean, exaggeration: number): number {
    if (points.length < 2) return this.drawRuns([], exaggeration);
    return this.drawRuns([closed && points.length > 2 ? [...points, points[0]] : points], exaggeration);
  }

  setShown(shown: boolean): void {
    if (shown === this.shown) return;
    const before = this.drawnSegments;
    this.shown = shown;
    this.#batch.changed(this, before);
  }

  dispose(): void {
    this.#batch.release(this);
  }
}

/** Line segments of many slots in one buffer and one draw call, coloured per vertex (the material multiplies in its own colour). */
export class SegmentBatch {
  readonly line: THREE.LineSegments;
  readonly #slots: BatchSlot[] = [];
  #capacity: number;

  constructor(material: THREE.LineBasicMaterial, segments: number) {
    this.#capacity = Math.max(1, segments);
    material.vertexColors = true;
    this.line = new THREE.LineSegments(this.#geometry(), material);
    // It spans every vehicle: testing its bounds would save nothing.
    this.line.frustumCulled = false;
    this.line.visible = false;
  }

  slot(segments: number, colour: THREE.ColorRepresentation = 0xffffff): BatchSlot {
    const slot = new BatchSlot(this, segments, new THREE.Color(colour));
    this.#slots.push(slot);
    return slot;
  }

  /** A slot's drawn count went from `before` to its present one. */
  changed(slot: BatchSlot, before: number): void {
    const index = this.#slots.indexOf(slot);
    if (index < 0) return;
    // Same count, same place: its vertices already carry its colour.
    if (slot.drawnSegments === before) this.#write(index, index + 1, false);
    else this.#write(index, this.#slots.length);
  }

  release(slot: BatchSlot): void {
    const index = this.#slots.indexOf(slot);
    if (index < 0) return;
    this.#slots.splice(index, 1);
    this.#write(index, this.#slots.length);
    // The last vehicle gone: its buffer leaves the GPU too (three uploads it again if one comes back).
    if (this.#slots.length === 0) this.line.geometry.dispose();
  }

  dispose(): void {
    this.#slots.length = 0;
    this.line.removeFromParent();
    this.line.geometry.dispose();
  }

  #geometry(): THREE.BufferGeometry {
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(this.#capacity * 6), 3).setUsage(THREE.DynamicDrawUsage));
    geometry.setAttribute('color', new THREE.BufferAttribute(new Float32Array(this.#capacity * 6), 3).setUsage(THREE.DynamicDrawUsage));
    geometry.setDrawRange(0, 0);
    return geometry;
  }

  /** Packs slots [from, to) at their places, with their colours unless they stayed put; the draw range follows every shown slot. */
  #write(from: number, to: number, colour = true): void {
    let total = 0;
    for (const s of this.#slots) total += s.drawnSegments;
    if (total > this.#capacity) {
      this.#capacity = Math.max(total, this.#capacity * 2);
      this.line.geometry.dispose();
      this.line.geometry = this.#geometry();
      [from, to] = [0, this.#slots.length];
      colour = true;
    }
    let offset = 0;
    for (let i = 0; i < from; i++) offset += this.#slots[i].drawnSegments * 6;
    const attr = this.line.geometry.attributes.position as THREE.BufferAttribute;
    const colours = this.line.geometry.attributes.color as THREE.BufferAttribute;
    const a = attr.array as Float32Array;
    const c = colours.array as Float32Array;
    const start = offset;
    for (let i = from; i < to; i++) {
      const s = this.#slots[i];
      const n = s.drawnSegments * 6;
      a.set(n === s.data.length ? s.data : s.data.subarray(0, n), offset);
      const { r, g, b } = s.colour;
      for (let k = offset; colour && k < offset + n; k += 3) {
        c[k] = r;
        c[k + 1] = g;
        c[k + 2] = b;
      }
      offset += n;
    }
    if (offset > start) {
      for (const written of colour ? [attr, colours] : [attr]) {
        widenUpdateRange(written, start, offset);
        written.needsUpdate = true;
      }
    }
    this.line.geometry.setDrawRange(0, total * 2);
    this.line.visible = total > 0;
  }
}

/** One range over every write since the last upload: one upload call, and no list growing while nothing draws. */
function widenUpdateRange(attr: THREE.BufferAttribute, start: number, end: number): void {
  const known = attr.updateRanges[0];
  if (!known) {
    attr.addUpdateRange(start, end - start);
    return;
  }
  const from = Math.min(known.start, start);
  known.count = Math.max(known.start + known.count, end) - from;
  known.start = from;
}
