import type * as THREE from 'three';
import { HEAD_CENTRE_SHARE } from './markerPick';

// Projected by hand with one view-projection matrix: far cheaper per frame than a Vector3
// project() per marker, and the head offset is exact because the pins face the camera.

export const MARKER_SCALE = 0.07;

/** A pin's constant height on screen, CSS pixels. */
export function markerHeightPx(camera: THREE.Camera, height: number): number {
  return (MARKER_SCALE * camera.projectionMatrix.elements[5] * height) / 2;
}

export interface HeadProjection {
  x: Float64Array;
  y: Float64Array;
  /** View depth, for back-to-front order. */
  depth: Float64Array;
}

/**
 * Screen head centres of the listed markers into `out` (by marker index); a marker behind
 * the camera gets NaN, so it is never on screen.
 */
export function projectHeads(
  viewProjection: THREE.Matrix4,
  px: ArrayLike<number>,
  py: ArrayLike<number>,
  pz: ArrayLike<number>,
  indices: ArrayLike<number>,
  width: number,
  height: number,
  headLiftPx: number,
  out: HeadProjection,
): void {
  const e = viewProjection.elements;
  for (let k = 0; k < indices.length; k++) {
    const i = indices[k];
    const x = px[i];
    const y = py[i];
    const z = pz[i];
    const w = e[3] * x + e[7] * y + e[11] * z + e[15];
    if (!(w > 0)) {
      out.x[i] = out.y[i] = NaN;
      out.depth[i] = Infinity;
      continue;
    }
    const cx = (e[0] * x + e[4] * y + e[8] * z + e[12]) / w;
    const cy = (e[1] * x + e[5] * y + e[9] * z + e[13]) / w;
    out.x[i] = (cx * 0.5 + 0.5) * width;
    out.y[i] = (0.5 - cy * 0.5) * height - headLiftPx;
    out.depth[i] = w;
  }
}

/** How far above the anchor the head centre sits on screen. */
export function headLiftPx(camera: THREE.Camera, height: number): number {
  return HEAD_CENTRE_SHARE * markerHeightPx(camera, height);
}
