import type * as THREE from 'three';

/** Whether an object is drawn under `parent`: it and every node up to the parent visible, and the parent reached. */
export function shownUnder(object: THREE.Object3D, parent: THREE.Object3D): boolean {
  for (let o: THREE.Object3D | null = object; o; o = o.parent) {
    if (o === parent) return true;
    if (!o.visible) return false;
  }
  return false;
}
