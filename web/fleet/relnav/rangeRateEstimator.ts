import { slopePerSecond } from './leastSquares';
import type { RelnavTrend } from './types';

export const RANGE_RATE_WINDOW_MS = 6000;
export const RANGE_RATE_MIN_SAMPLES = 3;
export const RANGE_RATE_DEADBAND_MPS = 0.05;
export const TREND_HOLD_MS = 1500;

/** A pair's range rate from its recent ranges, with a trend that must hold before it shows. */
export class RangeRateEstimator {
  readonly #times: number[] = [];
  readonly #ranges: number[] = [];
  #rate: number | null = null;
  #trend: RelnavTrend = 'unknown';
  #candidate: RelnavTrend = 'unknown';
  #candidateSince = 0;

  get lastTime(): number | null {
    return this.#times.length > 0 ? this.#times[this.#times.length - 1] : null;
  }

  get rate(): number | null {
    return this.#rate;
  }

  get trend(): RelnavTrend {
    return this.#trend;
  }

  add(t: number, range: number): void {
    const last = this.lastTime;
    if (last !== null && t <= last) return;
    this.#times.push(t);
    this.#ranges.push(range);
    let old = 0;
    while (old < this.#times.length && this.#times[old] < t - RANGE_RATE_WINDOW_MS) old++;
    if (old > 0) {
      this.#times.splice(0, old);
      this.#ranges.splice(0, old);
    }
    if (this.#times.length < RANGE_RATE_MIN_SAMPLES) {
      this.#rate = null;
      this.#trend = this.#candidate = 'unknown';
      return;
    }
    const rate = slopePerSecond(this.#times, this.#ranges);
    this.#rate = rate;
    const candidate: RelnavTrend = rate < -RANGE_RATE_DEADBAND_MPS ? 'closing' : rate > RANGE_RATE_DEADBAND_MPS ? 'opening' : 'stable';
    if (candidate !== this.#candidate) {
      this.#candidate = candidate;
      this.#candidateSince = t;
    }
    if (t - this.#candidateSince >= TREND_HOLD_MS) this.#trend = candidate;
  }
}
