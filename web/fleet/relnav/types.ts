import type { VehicleState } from '../vehicleState';
import type { VehicleType } from '../vehicles/vehicleTypes';

export type RelnavTrend = 'closing' | 'opening' | 'stable' | 'unknown';
export type RangeRateMetric = 'slant' | 'horizontal';
export type CpaStatus = 'parallel' | 'passed' | 'current' | 'approaching';

/** Closest point of approach; cpaM and tcpaS are null unless current or approaching. */
export interface Cpa {
  status: CpaStatus;
  cpaM: number | null;
  tcpaS: number | null;
}

export interface RelnavValidity {
  horizontal: boolean;
  slant: boolean;
  vertical: boolean;
  bearing: boolean;
  relativeBearingFromA: boolean;
  relativeBearingFromB: boolean;
  rangeRate: boolean;
}

/** One unordered pair of vehicles, a before b in code-point order of their ids. */
export interface RelativePosition {
  a: string;
  b: string;
  typeA?: VehicleType;
  typeB?: VehicleType;
  aPositionValid: boolean;
  bPositionValid: boolean;
  /** Ms of the computation. */
  timestamp: number;
  horizontalRangeM: number | null;
  slantRangeM: number | null;
  /** Up of b minus up of a: positive when b is shallower. */
  verticalSeparationM: number | null;
  /** From a to b, clockwise from north, in [0, 360). */
  trueBearingDeg: number | null;
  /** In (-180, 180]. */
  relativeBearingFromADeg: number | null;
  relativeBearingFromBDeg: number | null;
  /** Negative when closing. */
  rangeRateMPerS: number | null;
  trend: RelnavTrend;
  rangeRateMetric: RangeRateMetric | null;
  horizontalCpa: Cpa | null;
  threeDCpa: Cpa | null;
  validity: RelnavValidity;
}

export interface RelnavAlert {
  a: string;
  b: string;
  cpaM: number;
  tcpaS: number;
  distanceM: number;
  /** Present when the figures are horizontal only: a depth is missing on one side. */
  horizontale?: true;
  /** Present on a kept alert: the ids of the vehicles that lost their position. */
  sansFix?: string[];
}

/** What the engine reads of the fleet. */
export interface RelnavSource {
  getVehicleIds(): string[];
  getVehicleType(id: string): VehicleType | null;
  getRenderState(id: string): VehicleState | null;
  getLatestRawState(id: string): VehicleState | null;
  isPositionValid(id: string): boolean;
}

/** The ids in code-point order joined by NUL, so no id can make two pairs meet. */
export function pairKey(a: string, b: string): string {
  return codePointLess(b, a) ? `${b}\u0000${a}` : `${a}\u0000${b}`;
}

/** Code-point order; the default string comparison orders UTF-16 units, which differs past the BMP. */
export function codePointLess(x: string, y: string): boolean {
  return compareCodePoints(x, y) < 0;
}

export function compareCodePoints(x: string, y: string): number {
  const xs = [...x];
  const ys = [...y];
  const n = Math.min(xs.length, ys.length);
  for (let i = 0; i < n; i++) {
    const d = xs[i].codePointAt(0)! - ys[i].codePointAt(0)!;
    if (d !== 0) return d;
  }
  return xs.length - ys.length;
}
