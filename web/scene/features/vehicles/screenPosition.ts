import * as THREE from 'three';

export interface ScreenView {
  camera: THREE.PerspectiveCamera;
  width: number;
  height: number;
  offset: { x: number; y: number };
}

const _v = new THREE.Vector3();
const _dir = new THREE.Vector3();

/** A scene point in the labels' overlay pixels, or null behind the camera or off the view. The view offset counts. */
export function projectToScreen(point: THREE.Vector3Like, view: ScreenView): { x: number; y: number } | null {
  const { camera } = view;
  camera.getWorldDirection(_dir);
  if (_v.copy(point).sub(camera.position).dot(_dir) <= 0) return null;
  _v.copy(point).project(camera);
  if (_v.x < -1 || _v.x > 1 || _v.y < -1 || _v.y > 1) return null;
  return { x: (_v.x / 2 + 0.5) * view.width + view.offset.x, y: (-_v.y / 2 + 0.5) * view.height + view.offset.y };
}

/** Distance in front of the camera along its view. */
export function viewDepth(point: THREE.Vector3Like, camera: THREE.Camera): number {
  camera.getWorldDirection(_dir);
  return _v.copy(point).sub(camera.position).dot(_dir);
}
