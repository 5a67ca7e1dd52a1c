import * as THREE from 'three';
import { acceleratedRaycast, MeshBVH } from 'three-mesh-bvh';
import { cellRaycast, forgetCellGrid } from './cellRays';

/**
 * A drawn terrain chunk. Its geometry holds true heights so rays answer true
 * heights; `boundingSphere` is the drawn (exaggerated) one the view culling reads.
 */
export class ChunkMesh extends THREE.Mesh<THREE.BufferGeometry, THREE.Material> {
  readonly boundingSphere = new THREE.Sphere();

  constructor(geometry: THREE.BufferGeometry, material: THREE.Material) {
    super(geometry, material);
    this.matrixAutoUpdate = false;
    // Chunks sit at the scene's origin for good: thousands of world matrices left out of every frame's update.
    this.matrixWorldAutoUpdate = false;
  }

  // The tree's test when it has one; until the idle builder reaches it (a level change queues
  // hundreds), the cell walk, so a hover right after the change stays quick.
  override raycast(raycaster: THREE.Raycaster, hits: THREE.Intersection[]): void {
    if (this.geometry.boundsTree) acceleratedRaycast.call(this, raycaster, hits);
    else cellRaycast(this, raycaster, hits);
  }

  /** The drawn sphere of a geometry in true heights under exaggeration e. */
  exaggerate(e: number): void {
    const s = this.geometry.boundingSphere;
    if (!s) return;
    this.boundingSphere.center.set(s.center.x, s.center.y * e, s.center.z);
    const box = this.geometry.boundingBox;
    const lift = box ? Math.max(Math.abs(box.max.y - s.center.y), Math.abs(box.min.y - s.center.y)) * Math.abs(e - 1) : 0;
    this.boundingSphere.radius = s.radius + lift;
  }
}

// Skirts and the sight mesh share index arrays, so the tree must not reorder them.
export function buildRayTree(geometry: THREE.BufferGeometry): void {
  if (geometry.boundsTree) return;
  geometry.boundsTree = new MeshBVH(geometry, { indirect: true });
  forgetCellGrid(geometry);
}

export function freeGeometry(geometry: THREE.BufferGeometry): void {
  geometry.boundsTree = undefined;
  forgetCellGrid(geometry);
  geometry.dispose();
}
