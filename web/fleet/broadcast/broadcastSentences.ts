import { withNmeaChecksum } from '../nmea/checksum';
import { normalizeDegrees } from '../nmea/fields';
import type { VehicleState } from '../vehicleState';

export const KMH_PER_KNOT = 1.852;

/** "ddmm.mmmm" or "dddmm.mmmm"; minutes that round to 60.0000 carry into the degrees. */
export function degreesMinutesText(value: number, degreeDigits: 2 | 3): string {
  const a = Math.abs(value);
  let degrees = Math.floor(a);
  let minutes = ((a - degrees) * 60).toFixed(4);
  if (minutes === '60.0000') {
    degrees += 1;
    minutes = '0.0000';
  }
  return `${String(degrees).padStart(degreeDigits, '0')}${minutes.padStart(7, '0')}`;
}

const two = (n: number) => String(n).padStart(2, '0');

/** UTC as hhmmss.cc. */
export function utcTimeText(ms: number): string {
  const d = new Date(ms);
  return `${two(d.getUTCHours())}${two(d.getUTCMinutes())}${two(d.getUTCSeconds())}.${two(Math.floor(d.getUTCMilliseconds() / 10))}`;
}

/** The four sentences a chart plotter gets for one state, in sending order. */
export function broadcastSentences(state: VehicleState, nowMs: number): string[] {
  const heading = normalizeDegrees(state.headingDeg).toFixed(2);
  const knots = state.speedKn ?? 0;
  const depth = state.hasDepth ? state.depth : 0;
  return [
    `GPGGA,${utcTimeText(nowMs)},${degreesMinutesText(state.lat, 2)},${state.lat >= 0 ? 'N' : 'S'},${degreesMinutesText(state.lon, 3)},${state.lon >= 0 ? 'E' : 'W'},1,08,1.0,0.0,M,,M,,`,
    `GPHDT,${heading},T`,
    `GPVTG,${heading},T,,M,${knots.toFixed(3)},N,${(knots * KMH_PER_KNOT).toFixed(3)},K,A`,
    `SDDPT,${depth.toFixed(1)},0.0`,
  ].map(withNmeaChecksum);
}
