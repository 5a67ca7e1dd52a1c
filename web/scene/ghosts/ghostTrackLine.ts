import * as THREE from 'three';
import type { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import { LineSegments2 } from 'three/examples/jsm/lines/LineSegments2.js';
import { LineSegmentsGeometry } from 'three/examples/jsm/lines/LineSegmentsGeometry.js';
import type { TrackPoint } from './GhostTrail';

// A ghost's dashed track as one wide line whose buffers are made once at full
// size and rewritten in place: a track redrawn every 150 ms would otherwise
// make new arrays and GPU buffers each time.

export class GhostTrackLine {
  readonly line: LineSegments2;
  readonly #geometry = new LineSegmentsGeometry();
  readonly #ends: THREE.InstancedInterleavedBuffer;
  readonly #distances: THREE.InstancedInterleavedBuffer;
  readonly #box = new THREE.Box3();

  constructor(material: LineMaterial, capacity: number) {
    const segments = Math.max(1, capacity);
    this.#ends = new THREE.InstancedInterleavedBuffer(new Float32Array(segments * 6), 6, 1);
    this.#distances = new THREE.InstancedInterleavedBuffer(new Float32Array(segments * 2), 2, 1);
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

  /** Writes each run's segments with heights times k and their running length along the whole track; gives the segment count. */
  write(runs: readonly (readonly TrackPoint[])[], k: number): number {
    const ends = this.#ends.array as Float32Array;
    const distances = this.#distances.array as Float32Array;
    const capacity = distances.length / 2;
    const box = this.#box.makeEmpty();
    let n = 0;
    let travelled = 0;
    for (const run of runs) {
      for (let i = 1; i < run.length && n < capacity; i++, n++) {
        const a = run[i - 1];
        const b = run[i];
        const o = n * 6;
        ends[o] = a.x;
        ends[o + 1] = a.y * k;
        ends[o + 2] = a.z;
        ends[o + 3] = b.x;
        ends[o + 4] = b.y * k;
        ends[o + 5] = b.z;
        distances[n * 2] = travelled;
        travelled += Math.hypot(b.x - a.x, (b.y - a.y) * k, b.z - a.z);
        distances[n * 2 + 1] = travelled;
        box.expandByPoint(_p.set(a.x, a.y * k, a.z)).expandByPoint(_p.set(b.x, b.y * k, b.z));
      }
    }
    const g = this.#geometry;
    g.instanceCount = n;
    if (n > 0) {
      // Only the written part goes to the GPU.
      this.#ends.clearUpdateRanges();
      this.#ends.addUpdateRange(0, n * 6);
      this.#ends.needsUpdate = true;
      this.#distances.clearUpdateRanges();
      this.#distances.addUpdateRange(0, n * 2);
      this.#distances.needsUpdate = true;
      g.boundingBox!.copy(box);
      box.getBoundingSphere(g.boundingSphere!);
    }
    return n;
  }

  dispose(): void {
    this.line.removeFromParent();
    this.#geometry.dispose();
  }
}

const _p = new THREE.Vector3();
