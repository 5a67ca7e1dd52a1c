import * as THREE from 'three';

// Which vehicles hang a drop line to the no-terrain grid, and how long a metre
// of it is on screen, so its dashes keep their pixel length at any zoom.

export const DROP_LINE_BELOW_M = -0.5;

export interface DropLineCandidate {
  layerId: string | null;
  isCockpitVehicle: boolean;
  type: string;
  /** True scene height (not exaggerated). */
  trueY: number;
}

export function hasDropLine(v: DropLineCandidate): boolean {
  return v.layerId === null && !v.isCockpitVehicle && v.type !== 'vessel' && v.trueY < DROP_LINE_BELOW_M;
}

const ndcA = new THREE.Vector3();
const ndcB = new THREE.Vector3();

function onScreen(v: THREE.Vector3): boolean {
  return v.z >= -1 && v.z <= 1 && Math.abs(v.x) <= 1 && Math.abs(v.y) <= 1;
}

/** Screen pixels per metre along a-b, or null when an end is off screen. */
export function screenPixelsPerMetre(
  a: THREE.Vector3,
  b: THREE.Vector3,
  camera: THREE.Camera,
  width: number,
  height: number,
): number | null {
  const length = a.distanceTo(b);
  if (!(length > 1e-6)) return null;
  ndcA.copy(a).project(camera);
  ndcB.copy(b).project(camera);
  if (!onScreen(ndcA) || !onScreen(ndcB)) return null;
  const px = Math.hypot(((ndcB.x - ndcA.x) / 2) * width, ((ndcB.y - ndcA.y) / 2) * height);
  return px / length;
}
