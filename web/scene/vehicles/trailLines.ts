import * as THREE from 'three';
import type { TrailPoint } from './TrailBuffer';

/**
 * Line segments over a buffer sized once: a redraw rewrites it in place and
 * moves the draw range, so a growing trail never allocates. Its bounds cover
 * the drawn segments only, so a line off the view costs no draw call.
 */
export class SegmentLine {
  readonly line: THREE.LineSegments;
  #capacity: number;
  readonly #bounds = new THREE.Box3();

  constructor(material: THREE.LineBasicMaterial, segments: number) {
    this.#capacity = Math.max(1, segments);
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(this.#capacity * 6), 3).setUsage(THREE.DynamicDrawUsage));
    geometry.boundingSphere = new THREE.Sphere();
    this.line = new THREE.LineSegments(geometry, material);
    this.line.visible = false;
    geometry.setDrawRange(0, 0);
  }

  /** Draws one segment per consecutive pair within each run; runs are never joined. */
  drawRuns(runs: readonly (readonly TrailPoint[])[], exaggeration: number): number {
    let segments = 0;
    for (const run of runs) segments += Math.max(0, run.length - 1);
    this.#reserve(segments);
    const attr = this.line.geometry.attributes.position as THREE.BufferAttribute;
    const a = attr.array as Float32Array;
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
    this.#finish(attr, segments);
    return segments;
  }

  /** A polyline through the points, closed back to the first when asked; fewer than two draw nothing. */
  drawPath(points: readonly TrailPoint[], closed: boolean, exaggeration: number): number {
    if (points.length < 2) return this.drawRuns([], exaggeration);
    const loop = closed && points.length > 2 ? [...points, points[0]] : points;
    return this.drawRuns([loop], exaggeration);
  }

  dispose(): void {
    this.line.removeFromParent();
    this.line.geometry.dispose();
  }

  #reserve(segments: number): void {
    if (segments <= this.#capacity) return;
    this.#capacity = Math.max(segments, this.#capacity * 2);
    const geometry = this.line.geometry;
    geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(this.#capacity * 6), 3).setUsage(THREE.DynamicDrawUsage));
  }

  #finish(attr: THREE.BufferAttribute, segments: number): void {
    // three's own bounds would take the whole buffer, stale tail and unused zeros included.
    const a = attr.array as Float32Array;
    const box = this.#bounds.makeEmpty();
    for (let i = 0; i < segments * 6; i += 3) {
      if (a[i] < box.min.x) box.min.x = a[i];
      if (a[i] > box.max.x) box.max.x = a[i];
      if (a[i + 1] < box.min.y) box.min.y = a[i + 1];
      if (a[i + 1] > box.max.y) box.max.y = a[i + 1];
      if (a[i + 2] < box.min.z) box.min.z = a[i + 2];
      if (a[i + 2] > box.max.z) box.max.z = a[i + 2];
    }
    const sphere = this.line.geometry.boundingSphere!;
    if (segments > 0) box.getBoundingSphere(sphere);
    else sphere.makeEmpty();
    attr.clearUpdateRanges();
    attr.addUpdateRange(0, segments * 6);
    attr.needsUpdate = true;
    this.line.geometry.setDrawRange(0, segments * 2);
    this.line.visible = segments > 0;
  }
}
