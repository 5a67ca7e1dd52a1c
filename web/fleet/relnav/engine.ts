import type { EnuProjector } from '../../geo';
import { normalizeDegrees } from '../nmea/fields';
import type { VehicleState } from '../vehicleState';
import { closestApproach } from './cpa';
import { RangeRateEstimator } from './rangeRateEstimator';
import { compareCodePoints, pairKey, type RangeRateMetric, type RelativePosition, type RelnavSource } from './types';
import { VelocityEstimator, type EnuPoint } from './velocityEstimator';

export const RELNAV_PERIOD_MS = 250;

export interface RelnavEngineOptions {
  now?: () => number;
}

interface PairRate {
  metric: RangeRateMetric;
  estimator: RangeRateEstimator;
}

/** Ranges, bearings, range rates and closest approaches of every pair of the source's vehicles. */
export class RelativeNavigationEngine {
  readonly #source: RelnavSource;
  readonly #getWorldProjector: () => EnuProjector | null;
  readonly #now: () => number;
  readonly #velocities = new Map<string, VelocityEstimator>();
  readonly #rates = new Map<string, PairRate>();
  readonly #records = new Map<string, RelativePosition>();
  #list: RelativePosition[] = [];
  #timer: ReturnType<typeof setInterval> | null = null;

  constructor(source: RelnavSource, getWorldProjector: () => EnuProjector | null, options: RelnavEngineOptions = {}) {
    this.#source = source;
    this.#getWorldProjector = getWorldProjector;
    this.#now = options.now ?? Date.now;
  }

  /** Computes at once, then every period; a second start does nothing. */
  start(periodMs = RELNAV_PERIOD_MS): void {
    if (this.#timer !== null) return;
    this.#timer = setInterval(() => this.recompute(), periodMs);
    this.recompute();
  }

  stop(): void {
    if (this.#timer !== null) clearInterval(this.#timer);
    this.#timer = null;
  }

  dispose(): void {
    this.stop();
    this.#velocities.clear();
    this.#rates.clear();
    this.#records.clear();
    this.#list = [];
  }

  getRelativePositions(): readonly RelativePosition[] {
    return this.#list;
  }

  getRelativePosition(a: string, b: string): RelativePosition | null {
    return this.#records.get(pairKey(a, b)) ?? null;
  }

  recompute(now = this.#now()): void {
    const projector = this.#getWorldProjector();
    const ids = [...new Set(this.#source.getVehicleIds())].sort(compareCodePoints);
    if (projector) for (const id of ids) this.#feedVelocity(id, projector);
    const list: RelativePosition[] = [];
    const present = new Set<string>();
    for (let i = 0; i < ids.length; i++) {
      for (let j = i + 1; j < ids.length; j++) {
        const key = pairKey(ids[i], ids[j]);
        const record = this.#pair(key, ids[i], ids[j], projector, now);
        present.add(key);
        this.#records.set(key, record);
        list.push(record);
      }
    }
    for (const key of [...this.#records.keys()]) if (!present.has(key)) this.#records.delete(key);
    for (const key of [...this.#rates.keys()]) if (!present.has(key)) this.#rates.delete(key);
    const kept = new Set(ids);
    for (const id of [...this.#velocities.keys()]) if (!kept.has(id)) this.#velocities.delete(id);
    this.#list = list;
  }

  #feedVelocity(id: string, projector: EnuProjector): void {
    const raw = this.#source.getLatestRawState(id);
    if (!raw) return;
    let estimator = this.#velocities.get(id);
    if (!estimator) {
      estimator = new VelocityEstimator();
      this.#velocities.set(id, estimator);
    }
    const t = positionTime(raw);
    const last = estimator.lastTime;
    if (last !== null && t <= last) return;
    estimator.add(t, enuOf(raw, projector));
  }

  #pair(key: string, a: string, b: string, projector: EnuProjector | null, now: number): RelativePosition {
    const source = this.#source;
    const stateA = projector && source.isPositionValid(a) ? source.getRenderState(a) : null;
    const stateB = projector && source.isPositionValid(b) ? source.getRenderState(b) : null;
    const typeA = source.getVehicleType(a);
    const typeB = source.getVehicleType(b);
    const record: RelativePosition = {
      a,
      b,
      ...(typeA ? { typeA } : {}),
      ...(typeB ? { typeB } : {}),
      aPositionValid: stateA !== null,
      bPositionValid: stateB !== null,
      timestamp: now,
      horizontalRangeM: null,
      slantRangeM: null,
      verticalSeparationM: null,
      trueBearingDeg: null,
      relativeBearingFromADeg: null,
      relativeBearingFromBDeg: null,
      rangeRateMPerS: null,
      trend: 'unknown',
      rangeRateMetric: null,
      horizontalCpa: null,
      threeDCpa: null,
      validity: { horizontal: false, slant: false, vertical: false, bearing: false, relativeBearingFromA: false, relativeBearingFromB: false, rangeRate: false },
    };
    if (!projector || !stateA || !stateB) return record;

    const pa = enuOf(stateA, projector);
    const pb = enuOf(stateB, projector);
    const dE = pb.east - pa.east;
    const dN = pb.north - pa.north;
    const dU = pb.up - pa.up;
    const depths = stateA.hasDepth && stateB.hasDepth;
    const horizontal = Math.hypot(dE, dN);
    const bearing = normalizeDegrees((Math.atan2(dE, dN) * 180) / Math.PI);
    record.horizontalRangeM = horizontal;
    record.trueBearingDeg = bearing;
    record.relativeBearingFromADeg = signedDegrees(bearing - stateA.headingDeg);
    record.relativeBearingFromBDeg = signedDegrees(bearing + 180 - stateB.headingDeg);
    if (depths) {
      record.slantRangeM = Math.hypot(horizontal, dU);
      record.verticalSeparationM = dU;
    }
    const v = record.validity;
    v.horizontal = v.bearing = v.relativeBearingFromA = v.relativeBearingFromB = true;
    v.slant = v.vertical = depths;

    const va = this.#velocities.get(a)?.velocity() ?? null;
    const vb = this.#velocities.get(b)?.velocity() ?? null;
    if (va && vb) {
      const rv = { east: vb.east - va.east, north: vb.north - va.north, up: vb.up - va.up };
      record.horizontalCpa = closestApproach([dE, dN], [rv.east, rv.north]);
      record.threeDCpa = depths ? closestApproach([dE, dN, dU], [rv.east, rv.north, rv.up]) : null;
    }

    const rate = this.#rangeRate(key, a, b, depths ? 'slant' : 'horizontal', projector);
    record.rangeRateMetric = rate.metric;
    record.rangeRateMPerS = rate.estimator.rate;
    record.trend = rate.estimator.trend;
    v.rangeRate = record.rangeRateMPerS !== null;
    return record;
  }

  #rangeRate(key: string, a: string, b: string, metric: RangeRateMetric, projector: EnuProjector): PairRate {
    let rate = this.#rates.get(key);
    if (!rate || rate.metric !== metric) {
      rate = { metric, estimator: new RangeRateEstimator() };
      this.#rates.set(key, rate);
    }
    const rawA = this.#source.getLatestRawState(a);
    const rawB = this.#source.getLatestRawState(b);
    if (!rawA || !rawB) return rate;
    const t = Math.max(positionTime(rawA), positionTime(rawB));
    const last = rate.estimator.lastTime;
    if (last !== null && t <= last) return rate;
    const pa = enuOf(rawA, projector);
    const pb = enuOf(rawB, projector);
    const h = Math.hypot(pb.east - pa.east, pb.north - pa.north);
    rate.estimator.add(t, metric === 'slant' ? Math.hypot(h, pb.up - pa.up) : h);
    return rate;
  }
}

/** Used by the velocity and the range rate alike, so both see one fix at one time. */
export function positionTime(state: VehicleState): number {
  return state.positionTimestamp ?? state.timestamp;
}

function enuOf(state: VehicleState, projector: EnuProjector): EnuPoint {
  return projector.toEnu(state.lon, state.lat, -state.depth);
}

/** Into (-180, 180]. */
function signedDegrees(angle: number): number {
  const d = normalizeDegrees(angle);
  return d > 180 ? d - 360 : d;
}
