import type { Trace, TraceSample } from '../recording/types';
import { noVehicleColor, type DiveVehicle } from '../labels';

// The pieces every dive format writes alike.

/** ISO-8601 UTC with milliseconds; "" for a time that is not one. */
export function isoTime(ms: number): string {
  const date = new Date(ms);
  return Number.isNaN(date.getTime()) ? '' : date.toISOString();
}

/** Rounded to `decimals` (nearest), trailing zeros dropped, never "-0"; not-a-number reads "0". */
export function fixedNumber(value: number, decimals: number): string {
  if (!Number.isFinite(value)) return '0';
  const text = value.toFixed(decimals);
  // Trimmed by hand: a regular expression per number slows a six-hour dive by half.
  let end = text.length;
  if (text.includes('.')) {
    while (text.charCodeAt(end - 1) === 48 /* 0 */) end -= 1;
    if (text.charCodeAt(end - 1) === 46 /* . */) end -= 1;
  }
  const trimmed = end === text.length ? text : text.slice(0, end);
  return trimmed === '-0' ? '0' : trimmed;
}

/** The same rounding as a number, for writers that hand whole arrays to JSON.stringify. */
export function roundedNumber(value: number, decimals: number): number {
  if (!Number.isFinite(value)) return 0;
  const scale = 10 ** decimals;
  const scaled = value * scale;
  const whole = Math.round(scaled);
  // Close to a half, the product's own rounding may pick the wrong side: toFixed reads the exact value.
  const rounded =
    Math.abs(scaled) < 4e9 && 0.5 - Math.abs(scaled - whole) > 1e-6 ? whole / scale : Number(value.toFixed(decimals));
  return rounded === 0 ? 0 : rounded;
}

export const longitudeText = (sample: TraceSample) => fixedNumber(sample.lon, 7);
export const latitudeText = (sample: TraceSample) => fixedNumber(sample.lat, 7);
// Heights are up, depths down; -depth of 0 must not read "-0".
export const altitudeText = (sample: TraceSample) => fixedNumber(-sample.depth, 2);

/** The track's samples cut before every gap, keeping only runs that draw a line. */
export function gapRuns(points: readonly TraceSample[]): TraceSample[][] {
  const runs: TraceSample[][] = [];
  let run: TraceSample[] = [];
  for (const sample of points) {
    if (sample.gapBefore && run.length > 0) {
      runs.push(run);
      run = [];
    }
    run.push(sample);
  }
  if (run.length > 0) runs.push(run);
  return runs.filter((candidate) => candidate.length >= 2);
}

export function vehicleColor(track: Pick<Trace, 'vehicleId'>, vehicles: readonly DiveVehicle[]): string {
  return vehicles.find((vehicle) => vehicle.id === track.vehicleId)?.couleur ?? noVehicleColor;
}
