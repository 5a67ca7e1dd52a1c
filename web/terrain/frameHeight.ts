// Between the scene's tangent frame and true elevations: a frame point's y drops
// with its distance from the origin (about d² / 2R), so every depth shown to
// the user goes through the ellipsoid and never reads y itself.
import type { EnuProjector } from '../geo';

type Back = Pick<EnuProjector, 'toGeodetic'>;

/** The geodetic elevation of scene point (x, y, z). */
export function elevationOfScenePoint(projector: Back, x: number, y: number, z: number): number {
  return projector.toGeodetic(x, -z, y).elevation;
}

/**
 * The scene y above or below (x, z) at which a point has the given geodetic
 * elevation. The frame's up leans from the local vertical by only d / R, so a
 * few corrections settle it to well under a millimetre at 300 km.
 */
export function frameHeightAt(projector: Back, x: number, z: number, elevation: number): number {
  let y = elevation;
  for (let i = 0; i < 3; i++) y += elevation - elevationOfScenePoint(projector, x, y, z);
  return y;
}
