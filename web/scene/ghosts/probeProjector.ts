import * as THREE from 'three';
import type { ScreenView } from './types';

// The dash probes of every ghost are projected each frame: the camera's
// matrices and direction are taken once for all of them, not once a point.

const _dir = new THREE.Vector3();

/** Projects as the labels do (null behind the camera or off the view; the view offset counts), for one frame's view. */
export function probeProjector(view: ScreenView): (point: THREE.Vector3Like) => { x: number; y: number } | null {
  const { camera, width, height, offset } = view;
  camera.getWorldDirection(_dir);
  const dx = _dir.x;
  const dy = _dir.y;
  const dz = _dir.z;
  const { x: cx, y: cy, z: cz } = camera.position;
  const m = new THREE.Matrix4().multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse).elements;
  return (p) => {
    if ((p.x - cx) * dx + (p.y - cy) * dy + (p.z - cz) * dz <= 0) return null;
    const w = 1 / (m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]);
    const x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) * w;
    const y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) * w;
    if (x < -1 || x > 1 || y < -1 || y > 1) return null;
    return { x: (x / 2 + 0.5) * width + offset.x, y: (-y / 2 + 0.5) * height + offset.y };
  };
}
