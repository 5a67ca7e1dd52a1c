import type * as THREE from 'three';
import { shownUnder } from './shownUnder';

/** Copies a matrix into w at o as float32; whether any value differed. */
function take(w: Float32Array, o: number, m: THREE.Matrix4): boolean {
  const e = m.elements;
  let changed = false;
  for (let i = 0; i < 16; i++) {
    // Float32 on both sides, so an unchanged matrix compares equal.
    const v = Math.fround(e[i]);
    if (w[o + i] !== v) {
      w[o + i] = v;
      changed = true;
    }
  }
  return changed;
}

/**
 * The world matrices an instanced draw was last written from (its parent's and each shown
 * anchor's), so a sync can skip the upload when nothing moved.
 */
export class ShownMatrices {
  #written = new Float32Array(0);
  #count = -1;

  /** The next check reports a change: the buffers behind the draw were made anew. */
  forget(): void {
    this.#count = -1;
  }

  /** Whether the parent, a shown anchor or which anchors show changed since the last check; remembers the present. */
  changed(parent: THREE.Object3D, anchors: number, anchorAt: (i: number) => THREE.Object3D): boolean {
    const need = (anchors + 1) * 16;
    if (this.#written.length < need) {
      this.#written = new Float32Array(need);
      this.#count = -1;
    }
    const w = this.#written;
    let changed = take(w, 0, parent.matrixWorld);
    let count = 0;
    for (let i = 0; i < anchors; i++) {
      const anchor = anchorAt(i);
      if (!shownUnder(anchor, parent)) continue;
      count += 1;
      changed = take(w, count * 16, anchor.matrixWorld) || changed;
    }
    if (count !== this.#count) changed = true;
    this.#count = count;
    return changed;
  }
}
