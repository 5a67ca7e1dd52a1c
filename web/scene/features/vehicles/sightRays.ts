import type * as THREE from 'three';
import type { ChunkMesh } from '../../terrain/chunkMesh';
import { ChunkRayIndex } from '../../terrain/rayIndex';

/**
 * Cone rays against one layer's sight meshes through a grid of their boxes,
 * so a tick of 80 rays tests the few chunks each ray crosses, not all of them.
 * The grid is rebuilt only when the set of sight meshes changes.
 */
export class SightRays {
  readonly #indexes = new Map<string, { index: ChunkRayIndex; meshes: readonly THREE.Object3D[] }>();

  intersect(layerId: string, meshes: readonly THREE.Object3D[], raycaster: THREE.Raycaster): THREE.Intersection | null {
    return firstHit(this.indexFor(layerId, meshes), raycaster);
  }

  /** The layer's grid over these meshes: the same object for as long as the set of meshes stays the same. */
  indexFor(layerId: string, meshes: readonly THREE.Object3D[]): SightGrid {
    let known = this.#indexes.get(layerId);
    if (!known || !sameList(known.meshes, meshes)) {
      const index = new ChunkRayIndex();
      index.rebuild(meshes as ChunkMesh[]);
      known = { index, meshes: [...meshes] };
      this.#indexes.set(layerId, known);
    }
    return known.index;
  }

  forget(layerId: string): void {
    this.#indexes.delete(layerId);
  }
}

export type SightGrid = ChunkRayIndex;

/** The nearest hit only: the ray trees stop at it instead of gathering every crossing. */
export function firstHit(index: SightGrid, raycaster: THREE.Raycaster): THREE.Intersection | null {
  // The raycaster is the scene's shared one; other picks want every hit.
  const shared = raycaster as THREE.Raycaster & { firstHitOnly?: boolean };
  const before = shared.firstHitOnly;
  shared.firstHitOnly = true;
  try {
    return index.intersect(raycaster);
  } finally {
    shared.firstHitOnly = before;
  }
}

function sameList(a: readonly unknown[], b: readonly unknown[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}
