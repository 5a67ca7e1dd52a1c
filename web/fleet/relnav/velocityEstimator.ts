import { slopePerSecond } from './leastSquares';

export const VELOCITY_WINDOW_MS = 6000;
export const VELOCITY_MIN_SAMPLES = 3;
export const VELOCITY_MAX_GAP_MS = 4000;
export const VELOCITY_MAX_SPEED_MPS = 50;

export interface EnuPoint {
  east: number;
  north: number;
  up: number;
}

/** A vehicle's velocity in m/s from its recent ENU positions. */
export class VelocityEstimator {
  readonly #times: number[] = [];
  readonly #points: EnuPoint[] = [];

  /** The time of the last sample kept, or null. */
  get lastTime(): number | null {
    return this.#times.length > 0 ? this.#times[this.#times.length - 1] : null;
  }

  add(t: number, p: EnuPoint): void {
    const n = this.#times.length;
    if (n > 0) {
      const lastT = this.#times[n - 1];
      if (t === lastT) return;
      const last = this.#points[n - 1];
      const dt = t - lastT;
      const jump = Math.hypot(p.east - last.east, p.north - last.north, p.up - last.up);
      // A fix back in time, after a long silence or out of reach from the last one starts afresh.
      if (dt < 0 || dt > VELOCITY_MAX_GAP_MS || jump / (dt / 1000) > VELOCITY_MAX_SPEED_MPS) {
        this.#times.length = 0;
        this.#points.length = 0;
      }
    }
    this.#times.push(t);
    this.#points.push({ east: p.east, north: p.north, up: p.up });
    let old = 0;
    while (old < this.#times.length && this.#times[old] < t - VELOCITY_WINDOW_MS) old++;
    if (old > 0) {
      this.#times.splice(0, old);
      this.#points.splice(0, old);
    }
  }

  /** The velocity, or null with fewer than three samples. */
  velocity(): EnuPoint | null {
    if (this.#times.length < VELOCITY_MIN_SAMPLES) return null;
    return {
      east: slopePerSecond(this.#times, this.#points.map((p) => p.east)),
      north: slopePerSecond(this.#times, this.#points.map((p) => p.north)),
      up: slopePerSecond(this.#times, this.#points.map((p) => p.up)),
    };
  }

  get sampleCount(): number {
    return this.#times.length;
  }
}
