import { Cartesian3, Ellipsoid, Matrix4 } from 'cesium';
import type { Box, Size } from './layout';
import type { ProjectedPin } from './hoverHit';

export interface PlacedPin {
  id: string;
  position: Cartesian3;
  /** The ellipsoid's outward normal there, computed once. */
  normal: Cartesian3;
}

export interface PinView {
  /** Projection × view, column-major, as the engine keeps it. */
  viewProjection: Matrix4;
  camera: Cartesian3;
  /** The drawing canvas in frame pixels. */
  canvas: Box;
  frame: Size;
}

export const surfaceNormal = (position: Cartesian3) => Ellipsoid.WGS84.geodeticSurfaceNormal(position, new Cartesian3());

/** Whether a point of the surface faces the camera (is on the near side of the globe). */
export function facesCamera(camera: Cartesian3, position: Cartesian3, normal: Cartesian3): boolean {
  return (camera.x - position.x) * normal.x + (camera.y - position.y) * normal.y + (camera.z - position.z) * normal.z >= 0;
}

/**
 * Frame positions of the near-side pins inside the frame, in the given order. The same
 * transform as the engine's world-to-window one, with the matrix product and the sizes read
 * once for all pins rather than once a pin.
 */
export function projectPins(pins: Iterable<PlacedPin>, view: PinView): ProjectedPin[] {
  const m = view.viewProjection;
  const { canvas, frame, camera } = view;
  const out: ProjectedPin[] = [];
  for (const pin of pins) {
    const { x, y, z } = pin.position;
    if (!facesCamera(camera, pin.position, pin.normal)) continue;
    const cz = m[2] * x + m[6] * y + m[10] * z + m[14];
    // Behind the eye, as the engine drops it.
    if (cz < 0) continue;
    const w = m[3] * x + m[7] * y + m[11] * z + m[15];
    const nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
    const ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    const px = ((nx + 1) / 2) * canvas.width + canvas.left;
    const py = ((1 - ny) / 2) * canvas.height + canvas.top;
    if (px < 0 || py < 0 || px > frame.width || py > frame.height) continue;
    out.push({ id: pin.id, x: px, y: py });
  }
  return out;
}
