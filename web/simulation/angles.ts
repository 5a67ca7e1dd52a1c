export const DEG = Math.PI / 180;

/** A heading in [0, 360). */
export function wrapHeading(deg: number): number {
  if (deg >= 0 && deg < 360) return deg;
  const h = deg % 360;
  const wrapped = h < 0 ? h + 360 : h;
  // -1e-15 % 360 + 360 rounds to 360
  return wrapped >= 360 ? 0 : wrapped;
}

/** A signed difference a − b in [−180, 180). */
export function wrapDifference(deg: number): number {
  return wrapHeading(deg + 180) - 180;
}

/** Degrees clockwise from north of the scene offset (dx east, dz = −north). */
export function bearingDeg(dx: number, dz: number): number {
  return wrapHeading(Math.atan2(dx, -dz) / DEG);
}
