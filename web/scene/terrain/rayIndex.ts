import * as THREE from 'three';
import type { ChunkMesh } from './chunkMesh';

interface Slot {
  mesh: ChunkMesh;
  minX: number;
  maxX: number;
  minZ: number;
  maxZ: number;
  stamp: number;
}

// Cells are filled from boxes grown by this share of a cell, so a chunk's other levels,
// whose x/z boxes differ by a fraction of a metre, fall in the same cells.
const PAD = 0.01;

const _hits: THREE.Intersection[] = [];

/**
 * Candidate chunks for a ray from a 2D grid of their x/z boxes, walked along the
 * ray's ground track and stopped once past the nearest hit.
 */
export class ChunkRayIndex {
  #slots: Slot[] = [];
  #byMesh = new Map<ChunkMesh, Slot>();
  #cells = new Map<number, Slot[]>();
  #cell = 1;
  #minX = 0;
  #minZ = 0;
  #cols = 0;
  #rows = 0;
  #stamp = 0;

  get size(): number {
    return this.#slots.length;
  }

  /** Rebuilds the grid over these meshes (their geometry boxes, true heights). */
  rebuild(meshes: readonly ChunkMesh[]): void {
    this.#slots = [];
    this.#byMesh.clear();
    this.#cells.clear();
    let minX = Infinity;
    let maxX = -Infinity;
    let minZ = Infinity;
    let maxZ = -Infinity;
    let span = 0;
    for (const mesh of meshes) {
      const box = mesh.geometry.boundingBox;
      if (!box || box.isEmpty()) continue;
      const slot = { mesh, minX: box.min.x, maxX: box.max.x, minZ: box.min.z, maxZ: box.max.z, stamp: 0 };
      this.#slots.push(slot);
      this.#byMesh.set(mesh, slot);
      minX = Math.min(minX, slot.minX);
      maxX = Math.max(maxX, slot.maxX);
      minZ = Math.min(minZ, slot.minZ);
      maxZ = Math.max(maxZ, slot.maxZ);
      span += Math.max(slot.maxX - slot.minX, slot.maxZ - slot.minZ);
    }
    if (this.#slots.length === 0) return;
    this.#cell = Math.max(span / this.#slots.length, 1e-3);
    this.#minX = minX;
    this.#minZ = minZ;
    this.#cols = Math.max(1, Math.ceil((maxX - minX) / this.#cell));
    this.#rows = Math.max(1, Math.ceil((maxZ - minZ) / this.#cell));
    const pad = PAD * this.#cell;
    for (const slot of this.#slots) {
      const [c0, r0] = this.#cellOf(slot.minX - pad, slot.minZ - pad);
      const [c1, r1] = this.#cellOf(slot.maxX + pad, slot.maxZ + pad);
      for (let r = r0; r <= r1; r++) {
        for (let c = c0; c <= c1; c++) {
          const key = r * this.#cols + c;
          const list = this.#cells.get(key);
          if (list) list.push(slot);
          else this.#cells.set(key, [slot]);
        }
      }
    }
  }

  /**
   * A mesh's geometry was swapped for another level: true when the cells it was filed in
   * still cover it (nothing to rebuild), false when the grid must be rebuilt.
   */
  geometryChanged(mesh: ChunkMesh): boolean {
    const slot = this.#byMesh.get(mesh);
    const box = mesh.geometry.boundingBox;
    if (!slot || !box || box.isEmpty()) return false;
    const pad = PAD * this.#cell;
    const inside = (v: number, lo: number, hi: number) => v >= lo - pad && v <= hi + pad;
    return inside(box.min.x, slot.minX, slot.maxX) && inside(box.max.x, slot.minX, slot.maxX) && inside(box.min.z, slot.minZ, slot.maxZ) && inside(box.max.z, slot.minZ, slot.maxZ);
  }

  /** The nearest hit of the raycaster's ray on the indexed chunks, or null. */
  intersect(raycaster: THREE.Raycaster): THREE.Intersection | null {
    if (this.#slots.length === 0) return null;
    const { origin: o, direction: d } = raycaster.ray;
    // The stretch of the ray whose ground track lies over the grid.
    const x0 = this.#minX;
    const z0 = this.#minZ;
    const x1 = x0 + this.#cols * this.#cell;
    const z1 = z0 + this.#rows * this.#cell;
    let tMin = Math.max(raycaster.near, 0);
    let tMax = raycaster.far;
    const pad = PAD * this.#cell;
    for (const [p, v, lo, hi] of [
      [o.x, d.x, x0 - pad, x1 + pad],
      [o.z, d.z, z0 - pad, z1 + pad],
    ] as const) {
      if (Math.abs(v) < 1e-12) {
        if (p < lo || p > hi) return null;
      } else {
        const a = (lo - p) / v;
        const b = (hi - p) / v;
        tMin = Math.max(tMin, Math.min(a, b));
        tMax = Math.min(tMax, Math.max(a, b));
      }
    }
    if (tMin > tMax) return null;

    const stamp = ++this.#stamp;
    let best: THREE.Intersection | null = null;
    // Grid walk (one cell step at a time along whichever boundary comes first).
    let [c, r] = this.#cellOf(o.x + d.x * tMin, o.z + d.z * tMin);
    const stepC = d.x > 0 ? 1 : -1;
    const stepR = d.z > 0 ? 1 : -1;
    const nextT = (p: number, v: number, origin: number, index: number, step: number) => {
      if (Math.abs(v) < 1e-12) return Infinity;
      const edge = origin + (index + (step > 0 ? 1 : 0)) * this.#cell;
      return (edge - p) / v;
    };
    let tC = nextT(o.x, d.x, x0, c, stepC);
    let tR = nextT(o.z, d.z, z0, r, stepR);
    const dtC = Math.abs(d.x) < 1e-12 ? Infinity : this.#cell / Math.abs(d.x);
    const dtR = Math.abs(d.z) < 1e-12 ? Infinity : this.#cell / Math.abs(d.z);
    let tEnter = tMin;
    while (c >= 0 && r >= 0 && c < this.#cols && r < this.#rows && tEnter <= tMax) {
      if (best && best.distance < tEnter) break;
      const list = this.#cells.get(r * this.#cols + c);
      if (list) {
        for (const slot of list) {
          if (slot.stamp === stamp) continue;
          slot.stamp = stamp;
          _hits.length = 0;
          slot.mesh.raycast(raycaster, _hits);
          for (const hit of _hits) if (!best || hit.distance < best.distance) best = hit;
        }
      }
      if (tC < tR) {
        tEnter = tC;
        tC += dtC;
        c += stepC;
      } else {
        tEnter = tR;
        tR += dtR;
        r += stepR;
      }
    }
    _hits.length = 0;
    return best;
  }

  #cellOf(x: number, z: number): [number, number] {
    const c = Math.min(this.#cols - 1, Math.max(0, Math.floor((x - this.#minX) / this.#cell)));
    const r = Math.min(this.#rows - 1, Math.max(0, Math.floor((z - this.#minZ) / this.#cell)));
    return [c, r];
  }
}
