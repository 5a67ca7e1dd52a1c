import * as THREE from 'three';
import { cameraCornerRays, type Optics } from './cameraPose';

export type ScenePoint = [number, number, number];

/** The seabed's frame height under a scene point, or null where no terrain is loaded. */
export type SampleHeight = (x: number, z: number) => number | null;

export interface CameraPose {
  position: readonly [number, number, number];
  quaternion: THREE.Quaternion;
}

export interface Footprint {
  corners: ScenePoint[];
}

const BISECTIONS = 12;
const STEPS_OVER_SEABED = 200;
const SEARCH_WITHOUT_SEABED_M = 100;
const STEP_WITHOUT_SEABED_M = 0.5;

/** Where the four image-corner rays meet the seabed; null unless all four do. */
export function computeCameraFootprint(pose: CameraPose, optics: Optics, sampleHeight: SampleHeight): Footprint | null {
  const [px, py, pz] = pose.position;
  if (!Number.isFinite(px) || !Number.isFinite(py) || !Number.isFinite(pz)) return null;
  const s = sampleHeight(px, pz);
  const seabed = s !== null && Number.isFinite(s) ? s : null;
  let maximum = SEARCH_WITHOUT_SEABED_M;
  let step = STEP_WITHOUT_SEABED_M;
  if (seabed !== null) {
    const d = Math.max(py - seabed, 1);
    maximum = Math.min(Math.max(6 * d, 100), 5000);
    step = maximum / STEPS_OVER_SEABED;
  }
  const steps = Math.max(1, Math.ceil(maximum / step));
  const corners: ScenePoint[] = [];
  for (const local of cameraCornerRays(optics)) {
    const ray = new THREE.Vector3(...local).applyQuaternion(pose.quaternion);
    if (!Number.isFinite(ray.x) || !Number.isFinite(ray.y) || !Number.isFinite(ray.z)) return null;
    const at = (c: number): ScenePoint => [px + ray.x * c, py + ray.y * c, pz + ray.z * c];
    // Height of the ray above the seabed, null off the terrain.
    const above = (c: number): number | null => {
      const [x, y, z] = at(c);
      const h = sampleHeight(x, z);
      return h === null || !Number.isFinite(h) ? null : y - h;
    };
    const corner = march(above, step, steps) ?? planeCrossing(ray, py, seabed);
    if (corner === null) return null;
    corners.push(at(corner));
  }
  return { corners };
}

// The distance of the first fall from above the seabed to on or below it, refined by bisection.
function march(above: (c: number) => number | null, step: number, steps: number): number | null {
  let previous = above(0);
  for (let i = 1; i <= steps; i++) {
    const c = i * step;
    const current = above(c);
    if (previous !== null && current !== null && previous > 0 && current <= 0) {
      let lo = c - step;
      let hi = c;
      for (let k = 0; k < BISECTIONS; k++) {
        const mid = (lo + hi) / 2;
        const f = above(mid);
        if (f === null) break;
        if (f > 0) lo = mid;
        else hi = mid;
      }
      return (lo + hi) / 2;
    }
    previous = current;
  }
  return null;
}

// Off the loaded terrain the seabed under the camera is taken as a level plane.
function planeCrossing(ray: THREE.Vector3, py: number, seabed: number | null): number | null {
  if (seabed === null || Math.abs(ray.y) < 1e-9) return null;
  const c = (seabed - py) / ray.y;
  return c >= 0 ? c : null;
}
