import { distanceText } from './digest';
import type { Cpa, RelnavAlert, RelnavTrend } from './types';

// The texts of the relative navigation table and alert chip; "--" wherever a figure is missing.

const NONE = '--';

export function formatDistance(m: number | null): string {
  return m === null ? NONE : `${distanceText(m)} m`;
}

/** Whole seconds, a time already gone counting as none. */
export function formatTimeToGo(s: number): string {
  const whole = Math.max(0, Math.round(s));
  if (whole < 5) return 'now';
  if (whole < 60) return `${whole} s`;
  const minutes = Math.floor(whole / 60);
  const seconds = whole % 60;
  return seconds === 0 ? `${minutes} min` : `${minutes} min ${seconds} s`;
}

/** The chip's wording of an alert. */
export function cpaText(alert: RelnavAlert): string {
  const distance = formatDistance(alert.cpaM) + (alert.horizontale ? ' H' : '');
  if (alert.sansFix && alert.sansFix.length > 0) return `no fix · last CPA ${distance}`;
  const time = formatTimeToGo(alert.tcpaS);
  return time === 'now' ? `CPA ${distance} now` : `CPA ${distance} in ${time}`;
}

/** A closest approach as a sentence; `horizontal` marks one computed without depths. */
export function cpaCellText(cpa: Cpa | null, horizontal = false): string {
  if (cpa === null) return NONE;
  if (cpa.status === 'parallel') return 'no CPA (parallel)';
  if (cpa.status === 'passed') return 'CPA passed';
  const distance = formatDistance(cpa.cpaM) + (horizontal ? ' H' : '');
  if (cpa.status === 'current') return `CPA ${distance} now`;
  if (cpa.tcpaS === null) return `CPA ${distance}`;
  const time = formatTimeToGo(cpa.tcpaS);
  return time === 'now' ? `CPA ${distance} now` : `CPA ${distance} in ${time}`;
}

/** The table's cell: its column already says what it is. */
export function tableCpaText(cpa: Cpa | null): string {
  return cpaCellText(cpa).replace(/^CPA /, '');
}

const tenth = (v: number) => {
  const text = v.toFixed(1);
  return text === '-0.0' ? '0.0' : text;
};
// Rounding a small negative gives -0, which String() already prints as "0".
const whole = (v: number) => Math.round(v) + 0;

export function formatRangeRate(mPerS: number | null): string {
  if (mPerS === null) return NONE;
  const text = tenth(mPerS);
  return `${Number(text) > 0 ? '+' : ''}${text} m/s`;
}

/** Up of b less up of a. */
export function formatVertical(m: number | null): string {
  if (m === null) return NONE;
  return `Δz ${tableVerticalText(m)}`;
}

export function tableVerticalText(m: number | null): string {
  if (m === null) return NONE;
  const v = whole(m);
  return `${v > 0 ? '+' : ''}${v} m`;
}

export function formatBearing(deg: number | null): string {
  return deg === null ? NONE : `${whole(deg) % 360}°`;
}

/** In (-180, 180], zero and to starboard signed "+". */
export function formatRelativeBearing(deg: number | null): string {
  if (deg === null) return NONE;
  let v = whole(deg);
  if (v <= -180) v += 360;
  return `${v >= 0 ? '+' : ''}${v}°`;
}

const TRENDS: Record<RelnavTrend, string> = { closing: 'CLOSING', opening: 'OPENING', stable: 'STABLE', unknown: NONE };

export function trendText(trend: RelnavTrend): string {
  return TRENDS[trend] ?? NONE;
}
