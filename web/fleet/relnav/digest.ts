import type { Cpa, RelativePosition, RelnavAlert } from './types';

// The figures as they are shown: a list whose digest is unchanged draws the same screen.

/** One decimal under 10 m, whole metres above. */
export function distanceText(m: number | null): string {
  if (m === null) return '-';
  return Math.abs(m) < 10 ? m.toFixed(1) : String(Math.round(m));
}

const whole = (v: number | null) => (v === null ? '-' : String(Math.round(v)));
const tenth = (v: number | null) => (v === null ? '-' : v.toFixed(1));
const cpaText = (c: Cpa | null) => (c === null ? '-' : `${c.status},${distanceText(c.cpaM)},${whole(c.tcpaS)}`);

export function positionsDigest(pairs: readonly RelativePosition[]): string {
  return pairs
    .map((p) => {
      const v = p.validity;
      const flags = [v.horizontal, v.slant, v.vertical, v.bearing, v.relativeBearingFromA, v.relativeBearingFromB, v.rangeRate, p.aPositionValid, p.bPositionValid]
        .map((f) => (f ? '1' : '0'))
        .join('');
      return [
        p.a,
        p.b,
        p.typeA ?? '',
        p.typeB ?? '',
        flags,
        distanceText(p.horizontalRangeM),
        distanceText(p.slantRangeM),
        distanceText(p.verticalSeparationM),
        whole(p.trueBearingDeg),
        whole(p.relativeBearingFromADeg),
        whole(p.relativeBearingFromBDeg),
        tenth(p.rangeRateMPerS),
        p.trend,
        p.rangeRateMetric ?? '',
        cpaText(p.horizontalCpa),
        cpaText(p.threeDCpa),
      ].join('\u0000');
    })
    .join('\u0001');
}

export function alertsDigest(alerts: readonly RelnavAlert[]): string {
  return alerts
    .map((a) =>
      [a.a, a.b, distanceText(a.cpaM), whole(a.tcpaS), distanceText(a.distanceM), a.horizontale ? 'H' : '', (a.sansFix ?? []).join('\u0002')].join('\u0000'),
    )
    .join('\u0001');
}
