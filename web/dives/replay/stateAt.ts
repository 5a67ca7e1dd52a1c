import type { VehicleState } from '../../fleet/vehicleState';
import type { TraceSample } from '../recording/types';
import { lerp, lerpAngleDeg, lerpLongitude, lerpNullable } from './interpolation';

/** Running maximum of the timestamps from index 1: the scan "advance while the next is below t"
 * stops at the first later index whose timestamp is >= t, the first index where this maximum
 * reaches t, even when timestamps step back after a clock correction. Built once per track. */
export function runningMaxTimestamps(points: readonly TraceSample[]): Float64Array {
  const out = new Float64Array(points.length);
  let max = -Infinity;
  out[0] = max;
  for (let i = 1; i < points.length; i++) {
    max = Math.max(max, points[i].timestamp);
    out[i] = max;
  }
  return out;
}

/** Index of the segment's start: the scan's result, found by binary search. */
export function segmentIndex(runningMax: Float64Array, t: number): number {
  const last = runningMax.length - 2;
  // First j in [1, last] with runningMax[j] >= t; the scan stops at segment j - 1.
  let lo = 1;
  let hi = last + 1;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (runningMax[mid] >= t) hi = mid;
    else lo = mid + 1;
  }
  return lo - 1;
}

/** The replayed state at `elapsedMs` after the first sample; null without samples. */
export function stateAt(
  vehicleId: string,
  points: readonly TraceSample[],
  runningMax: Float64Array,
  elapsedMs: number,
): VehicleState | null {
  if (points.length === 0) return null;
  const first = points[0];
  if (points.length === 1) return sampleState(vehicleId, first, first.timestamp);
  const t = first.timestamp + elapsedMs;
  const i = segmentIndex(runningMax, t);
  const r = points[i];
  const a = points[i + 1];
  const held = a.gapBefore === true && t < a.timestamp;
  const span = Math.max(a.timestamp - r.timestamp, 1);
  const f = held ? 0 : Math.min(Math.max((t - r.timestamp) / span, 0), 1);
  const state: VehicleState = {
    vehicleId,
    timestamp: t,
    lat: lerp(r.lat, a.lat, f),
    lon: lerpLongitude(r.lon, a.lon, f),
    depth: lerp(r.depth, a.depth, f),
    hasDepth: true,
    headingDeg: lerpAngleDeg(r.headingDeg, a.headingDeg, f),
    pitchDeg: lerpNullable(r.pitchDeg, a.pitchDeg, f),
    rollDeg: lerpNullable(r.rollDeg, a.rollDeg, f),
    speedKn: lerpNullable(r.speedKn, a.speedKn, f),
    source: 'replay',
  };
  if (held) {
    // The ghost's dotted track is cut across the gap.
    state.positionTimestamp = r.timestamp;
    state.depthTimestamp = r.timestamp;
  }
  return state;
}

function sampleState(vehicleId: string, s: TraceSample, timestamp: number): VehicleState {
  return {
    vehicleId,
    timestamp,
    lat: s.lat,
    lon: s.lon,
    depth: s.depth,
    hasDepth: true,
    headingDeg: s.headingDeg,
    pitchDeg: s.pitchDeg,
    rollDeg: s.rollDeg,
    speedKn: s.speedKn,
    source: 'replay',
  };
}
