// Course and speed over ground between two fixes, on a sphere of the Earth's mean radius.
const EARTH_RADIUS_M = 6_371_000;
export const KNOTS_PER_METRE_PER_SECOND = 1.9438445;

const rad = (deg: number) => (deg * Math.PI) / 180;

/** Initial great-circle bearing from a to b, in [0, 360); 0 when they are the same point. */
export function initialBearingDeg(lat1: number, lon1: number, lat2: number, lon2: number): number {
  if (lat1 === lat2 && lon1 === lon2) return 0;
  const φ1 = rad(lat1);
  const φ2 = rad(lat2);
  const Δλ = rad(lon2 - lon1);
  const y = Math.sin(Δλ) * Math.cos(φ2);
  const x = Math.cos(φ1) * Math.sin(φ2) - Math.sin(φ1) * Math.cos(φ2) * Math.cos(Δλ);
  return normalizeDeg((Math.atan2(y, x) * 180) / Math.PI);
}

export function haversineMetres(lat1: number, lon1: number, lat2: number, lon2: number): number {
  const Δφ = rad(lat2 - lat1);
  const Δλ = rad(lon2 - lon1);
  const a = Math.sin(Δφ / 2) ** 2 + Math.cos(rad(lat1)) * Math.cos(rad(lat2)) * Math.sin(Δλ / 2) ** 2;
  return 2 * EARTH_RADIUS_M * Math.atan2(Math.sqrt(a), Math.sqrt(1 - a));
}

export function normalizeDeg(deg: number): number {
  const d = deg % 360;
  // -0 and 360 after rounding both read as 0.
  const n = d < 0 ? d + 360 : d;
  return n >= 360 || n === 0 ? 0 : n;
}
