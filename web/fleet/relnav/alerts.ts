import type { RelativePosition, RelnavAlert } from './types';

export const ALERT_DISTANCE_M = 25;
export const ALERT_CPA_M = 50;
export const ALERT_TCPA_S = 300;

/** Whether a pair comes, or will soon come, dangerously close. */
export function relnavAlert(p: RelativePosition): RelnavAlert | null {
  const known = p.typeA !== undefined && p.typeB !== undefined;
  // A vessel and its ROV are tethered together: their closeness is the work itself.
  if (known && p.typeA !== p.typeB) return null;
  const depth = p.verticalSeparationM !== null;
  if (!known && !depth) return null;
  const distance = p.slantRangeM ?? p.horizontalRangeM;
  // Without a distance the pair has no figures at all; null < 25 would otherwise hold.
  if (distance === null) return null;
  const flag = depth ? {} : { horizontale: true as const };
  if (distance < ALERT_DISTANCE_M) return { a: p.a, b: p.b, cpaM: distance, tcpaS: 0, distanceM: distance, ...flag };
  const cpa = depth ? p.threeDCpa : p.horizontalCpa;
  if (!cpa || (cpa.status !== 'approaching' && cpa.status !== 'current')) return null;
  if (cpa.cpaM === null || cpa.tcpaS === null) return null;
  if (cpa.cpaM < ALERT_CPA_M && cpa.tcpaS <= ALERT_TCPA_S) return { a: p.a, b: p.b, cpaM: cpa.cpaM, tcpaS: cpa.tcpaS, distanceM: distance, ...flag };
  return null;
}

/** Every alert, soonest first, then closest. */
export function relnavAlerts(pairs: readonly RelativePosition[]): RelnavAlert[] {
  const alerts: RelnavAlert[] = [];
  for (const p of pairs) {
    const alert = relnavAlert(p);
    if (alert) alerts.push(alert);
  }
  return alerts.sort((x, y) => x.tcpaS - y.tcpaS || x.cpaM - y.cpaM);
}
