// How the boat prop sits on the swell.

export const BOAT_SAMPLE_M = 3;

export interface BoatPose {
  y: number;
  /** Rotation about x, radians; positive lifts the bow (north, −z). */
  pitch: number;
  /** Rotation about z, radians; positive lifts the east side. */
  roll: number;
}

/**
 * Height at the anchor and the slopes 3 m north and east. A turn θ about +x takes
 * the north point (0, 0, −3) to y = 3 sin θ, so a surface rising to the north
 * needs a positive θ; a turn about +z takes (3, 0, 0) to y = 3 sin θ likewise.
 */
export function boatPose(surfaceY: (x: number, z: number) => number, x: number, z: number): BoatPose | null {
  const y0 = surfaceY(x, z);
  const ye = surfaceY(x + BOAT_SAMPLE_M, z);
  const yn = surfaceY(x, z - BOAT_SAMPLE_M);
  if (![y0, ye, yn].every(Number.isFinite)) return null;
  return {
    y: y0,
    pitch: Math.atan2(yn - y0, BOAT_SAMPLE_M),
    roll: Math.atan2(ye - y0, BOAT_SAMPLE_M),
  };
}
