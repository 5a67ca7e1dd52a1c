// The tether's shape: a quadratic curve from the anchor to the vehicle that
// hangs lower the more slack the cable has.

export const TETHER_POINTS = 25;
/** The cage hangs at the anchor only once it is this far under the surface. */
export const CAGE_MIN_DEPTH_M = 0.5;

export interface Point3 {
  x: number;
  y: number;
  z: number;
}

/** Sag of the curve's control point below the chord's middle, in drawn metres. */
export function tetherSag(anchor: Point3, vehicle: Point3, length: number, exaggeration: number): number {
  const d = Math.hypot(vehicle.x - anchor.x, vehicle.y - anchor.y, vehicle.z - anchor.z);
  const slack = Math.max(length - d, 0);
  return Math.min(0.35 * slack, 0.5 * Math.max(d, 1)) * exaggeration;
}

/** The 25 drawn points, xyz, from anchor to vehicle (true heights in, drawn heights out). */
export function tetherPoints(anchor: Point3, vehicle: Point3, length: number, exaggeration: number, out = new Float32Array(TETHER_POINTS * 3)): Float32Array {
  const sag = tetherSag(anchor, vehicle, length, exaggeration);
  const ay = anchor.y * exaggeration;
  const by = vehicle.y * exaggeration;
  const cx = (anchor.x + vehicle.x) / 2;
  const cy = (ay + by) / 2 - sag;
  const cz = (anchor.z + vehicle.z) / 2;
  for (let i = 0; i < TETHER_POINTS; i++) {
    const t = i / (TETHER_POINTS - 1);
    const a = (1 - t) * (1 - t);
    const b = 2 * (1 - t) * t;
    const c = t * t;
    out[3 * i] = a * anchor.x + b * cx + c * vehicle.x;
    out[3 * i + 1] = a * ay + b * cy + c * by;
    out[3 * i + 2] = a * anchor.z + b * cz + c * vehicle.z;
  }
  return out;
}

/** The cage and its line to the surface show only for an anchor more than 0.5 m down. */
export function cageShown(anchor: Point3): boolean {
  return anchor.y < -CAGE_MIN_DEPTH_M;
}
