import { normalizeDegrees } from '../nmea/fields';
import type { VehicleState } from '../vehicleState';

export interface Sample {
  state: VehicleState;
  /** Receive time in ms. */
  atMs: number;
}

const positionTime = (sample: Sample) => sample.state.positionTimestamp ?? sample.atMs;
const lerp = (a: number, b: number, f: number) => a + (b - a) * f;

function lerpNullable(a: number | null, b: number | null, f: number): number | null {
  return a === null || b === null ? b : lerp(a, b, f);
}

/** Along the shorter arc, in [0, 360). */
export function lerpHeading(from: number, to: number, f: number): number {
  const delta = ((((to - from) % 360) + 540) % 360) - 180;
  return normalizeDegrees(from + delta * f);
}

/** The state to draw at `now`: one update interval behind the latest, so motion is smooth. */
export function interpolatedState(previous: Sample | null, latest: Sample | null, now: number): VehicleState | null {
  if (!latest) return null;
  if (!previous) return latest.state;
  const s = positionTime(latest);
  const interval = Math.max(s - positionTime(previous), 1);
  const f = Math.min(Math.max((now - s) / interval, 0), 1);
  if (f === 1) return latest.state;
  const a = previous.state;
  const b = latest.state;
  // The last datagram was no position (HDT, DPT): its heading and attitude show at once.
  const attitudeAtOnce = latest.atMs > s;
  return {
    ...b,
    lat: lerp(a.lat, b.lat, f),
    lon: lerp(a.lon, b.lon, f),
    depth: lerp(a.depth, b.depth, f),
    headingDeg: attitudeAtOnce ? b.headingDeg : lerpHeading(a.headingDeg, b.headingDeg, f),
    pitchDeg: attitudeAtOnce ? b.pitchDeg : lerpNullable(a.pitchDeg, b.pitchDeg, f),
    rollDeg: attitudeAtOnce ? b.rollDeg : lerpNullable(a.rollDeg, b.rollDeg, f),
  };
}
