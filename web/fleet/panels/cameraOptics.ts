const DEG = 180 / Math.PI;

/** The horizontal field of view in air, whole degrees; a zero focal length reads 180°. */
export const fieldOfViewInAir = (sensorWidthMm: number, focalLengthMm: number) =>
  Math.round(2 * Math.atan(sensorWidthMm / 2 / Math.max(focalLengthMm, 1e-6)) * DEG);

/** The largest angle a flat port passes from water into air, in degrees. */
export const criticalAngleDeg = (refractiveIndex: number) => Math.asin(Math.min(1, 1 / refractiveIndex)) * DEG;

/**
 * For a flat port whose lens sees wider than the port passes, the widest field it can transmit
 * (twice the critical angle, whole degrees); null when nothing vignettes.
 */
export function flatPortLimitDeg(camera: { portType: string; focalLengthMm: number; sensorWidthMm: number; sensorHeightMm: number; waterRefractiveIndex: number }): number | null {
  if (camera.portType !== 'flat') return null;
  const halfDiagonal = Math.atan(Math.hypot(camera.sensorWidthMm / 2, camera.sensorHeightMm / 2) / Math.max(camera.focalLengthMm, 1e-6)) * DEG;
  const critical = criticalAngleDeg(camera.waterRefractiveIndex);
  return halfDiagonal >= critical ? Math.round(2 * critical) : null;
}

export const vignettingText = (limitDeg: number) =>
  `This lens's field of view exceeds what a flat port can transmit (max ~${limitDeg}°): the real image would vignette at the frame edges. A dome port avoids this.`;

/** The mount's z points to the stern; the field shows forward, and never −0 either way. */
export const forwardOfZ = (z: number) => (z === 0 ? 0 : -z);
export const zOfForward = forwardOfZ;
