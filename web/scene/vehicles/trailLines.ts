import * as THREE from 'three';
import type { TrailPoint } from './TrailBuffer';

/**
 * Line segments over a buffer sized once: a redraw rewrites it in place and
 * moves the draw range, so a growing trail never allocates.
 */
export class SegmentLine {
  readonly line: THREE.LineSegments;
  #capacity: number;

  constructor(material: THREE.LineBasicMaterial, segments: number) {
    this.#capacity = Math.max(1, segments);
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(this.#capacity * 6), 3).setUsage(THREE.DynamicDrawUsage));
    this.line = new THREE.LineSegments(geometry, material);
    this.line.frustumCulled = false;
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
    attr.clearUpdateRanges();
    attr.addUpdateRange(0, segments * 6);
    attr.needsUpdate = true;
    this.line.geometry.setDrawRange(0, segments * 2);
    this.line.visible = segments > 0;
  }
}
