import * as THREE from 'three';
import { MeshBVH } from 'three-mesh-bvh';

// Rays against the surrounding seabed. Its mesh reaches millions of triangles,
// where one tree would block the page for seconds and three's own test costs
// a large part of a second a ray; so it gets one tree per band of triangles,
// built a band at a time between frames, and three's test covers a band only
// until its tree exists.

// A band's tree takes a few milliseconds to build, so no idle slice becomes a long task.
export const BAND_TRIANGLES = 8_000;

interface Band {
  /** First index of the band in the index array, and its index count. */
  start: number;
  count: number;
  box: THREE.Box3;
  tree: MeshBVH | null;
}

export interface BandedMesh {
  positions: Float32Array;
  indices: Uint32Array;
  triangleCount: number;
}

export class BandedRayIndex {
  readonly #geometry = new THREE.BufferGeometry();
  /** Shares the arrays; its draw range limits three's test to one band. */
  readonly #fallback: THREE.Mesh;
  readonly #bands: Band[] = [];
  readonly #hits: THREE.Intersection[] = [];
  readonly #local = new THREE.Ray();
  #pending: number[] = [];

  constructor(mesh: BandedMesh, bandTriangles = BAND_TRIANGLES) {
    const g = this.#geometry;
    g.setAttribute('position', new THREE.BufferAttribute(mesh.positions, 3));
    g.setIndex(new THREE.BufferAttribute(mesh.indices, 1));
    g.computeBoundingBox();
    this.#fallback = new THREE.Mesh(g, new THREE.MeshBasicMaterial({ side: THREE.DoubleSide }));
    const triangles = Math.min(mesh.triangleCount, Math.floor(mesh.indices.length / 3));
    const p = mesh.positions;
    const idx = mesh.indices;
    for (let first = 0; first < triangles; first += bandTriangles) {
      const count = Math.min(bandTriangles, triangles - first) * 3;
      const start = first * 3;
      const lo = [Infinity, Infinity, Infinity];
      const hi = [-Infinity, -Infinity, -Infinity];
      for (let i = start; i < start + count; i++) {
        const v = idx[i] * 3;
        for (let k = 0; k < 3; k++) {
          const c = p[v + k];
          if (c < lo[k]) lo[k] = c;
          if (c > hi[k]) hi[k] = c;
        }
      }
      const box = new THREE.Box3(new THREE.Vector3(...lo), new THREE.Vector3(...hi));
      this.#bands.push({ start, count, box, tree: null });
    }
    this.#pending = this.#bands.map((_, i) => i);
  }

  get bandCount(): number {
    return this.#bands.length;
  }

  get pendingBands(): number {
    return this.#pending.length;
  }

  /** Builds trees for about `budgetMs`, at least one; returns how many bands are left. */
  buildSlice(now: () => number, budgetMs: number): number {
    const start = now();
    do {
      const i = this.#pending.shift();
      if (i === undefined) break;
      const band = this.#bands[i];
      // Indirect keeps the shared index array in order; the range makes the
      // tree's own index buffer band-sized.
      band.tree = new MeshBVH(this.#geometry, {
        indirect: true,
        range: { start: band.start, count: band.count },
        setBoundingBox: false,
      });
    } while (now() - start < budgetMs);
    return this.#pending.length;
  }

  /** Bytes held by the trees built so far. */
  treeBytes(): number {
    let bytes = 0;
    for (const band of this.#bands) {
      if (!band.tree) continue;
      const t = band.tree as unknown as { _roots: ArrayBuffer[]; _indirectBuffer: ArrayBufferView | null };
      for (const root of t._roots) bytes += root.byteLength;
      bytes += t._indirectBuffer?.byteLength ?? 0;
    }
    return bytes;
  }

  /** Nearest hit of a ray in the mesh's own coordinates (true heights), or null. */
  intersect(ray: THREE.Ray, near = 0, far = Infinity): THREE.Intersection | null {
    let best: THREE.Intersection | null = null;
    const point = new THREE.Vector3();
    for (const band of this.#bands) {
      if (!ray.intersectBox(band.box, point)) {
        if (!band.box.containsPoint(ray.origin)) continue;
      }
      const hit = band.tree ? this.#treeHit(band.tree, ray, near, far) : this.#plainHit(band, ray, near, far);
      if (hit && (!best || hit.distance < best.distance)) best = hit;
    }
    return best;
  }

  /** Height of the surface under (x, z), or null off the mesh. */
  heightAt(x: number, z: number): number | null {
    const box = this.#geometry.boundingBox;
    if (!box || box.isEmpty()) return null;
    const ray = new THREE.Ray(new THREE.Vector3(x, box.max.y + 10, z), new THREE.Vector3(0, -1, 0));
    return this.intersect(ray)?.point.y ?? null;
  }

  dispose(): void {
    for (const band of this.#bands) band.tree = null;
    this.#pending = [];
    (this.#fallback.material as THREE.Material).dispose();
    this.#geometry.dispose();
  }

  #treeHit(tree: MeshBVH, ray: THREE.Ray, near: number, far: number): THREE.Intersection | null {
    return tree.raycastFirst(ray, THREE.DoubleSide, near, far) as THREE.Intersection | null;
  }

  #plainHit(band: Band, ray: THREE.Ray, near: number, far: number): THREE.Intersection | null {
    const g = this.#geometry;
    g.setDrawRange(band.start, band.count);
    const caster = new THREE.Raycaster(this.#local.copy(ray).origin.clone(), ray.direction.clone(), near, far);
    this.#hits.length = 0;
    this.#fallback.raycast(caster, this.#hits);
    g.setDrawRange(0, Infinity);
    let best: THREE.Intersection | null = null;
    for (const h of this.#hits) if (!best || h.distance < best.distance) best = h;
    return best;
  }
}
