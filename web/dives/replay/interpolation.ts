import { lerpHeading } from '../../fleet/telemetry/renderState';

export function lerp(a: number, b: number, t: number): number {
  return a + (b - a) * t;
}

/** The later end wins when either is unknown, so a value never blends with a missing one. */
export function lerpNullable(a: number | null, b: number | null, t: number): number | null {
  return a === null || b === null ? b : lerp(a, b, t);
}

/** Along the shorter arc, in [0, 360): one formula for live and replayed headings. */
export const lerpAngleDeg: (a: number, b: number, t: number) => number = lerpHeading;

export function smoothstep(t: number): number {
  const x = Math.min(Math.max(t, 0), 1);
  return x * x * (3 - 2 * x);
}

/** Along the shorter way round, in (-180, 180], so a track over the antimeridian does not circle the Earth. */
export function lerpLongitude(a: number, b: number, t: number): number {
  const d = ((((b - a) % 360) + 540) % 360) - 180;
  const lon = (((a + d * t + 180) % 360) + 360) % 360 - 180;
  return lon === -180 ? 180 : lon;
}
