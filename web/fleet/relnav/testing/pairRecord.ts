import type { RelativePosition } from '../types';

/** A valid pair with depths, 100 m apart and no estimates yet; tests override what they need. */
export function pairRecord(over: Partial<RelativePosition> = {}): RelativePosition {
  return {
    a: 'a', b: 'b', typeA: 'rov', typeB: 'rov', aPositionValid: true, bPositionValid: true, timestamp: 0,
    horizontalRangeM: 100, slantRangeM: 100, verticalSeparationM: 0, trueBearingDeg: 90,
    relativeBearingFromADeg: 0, relativeBearingFromBDeg: 0, rangeRateMPerS: null, trend: 'unknown', rangeRateMetric: 'slant',
    horizontalCpa: null, threeDCpa: null,
    validity: { horizontal: true, slant: true, vertical: true, bearing: true, relativeBearingFromA: true, relativeBearingFromB: true, rangeRate: false },
    ...over,
  };
}

/** The same pair with both positions lost: no figures at all. */
export function lostPair(over: Partial<RelativePosition> = {}): RelativePosition {
  return pairRecord({
    aPositionValid: false, bPositionValid: false, horizontalRangeM: null, slantRangeM: null, verticalSeparationM: null,
    trueBearingDeg: null, relativeBearingFromADeg: null, relativeBearingFromBDeg: null, rangeRateMetric: null,
    validity: { horizontal: false, slant: false, vertical: false, bearing: false, relativeBearingFromA: false, relativeBearingFromB: false, rangeRate: false },
    ...over,
  });
}
