import { isNoFix, positionAgeMs, type VehicleState } from '../../fleet';

export const JUMP_MS = 5000;

/** Decides when a vehicle's trail must break: a jump in its fix time, or a fix too old to trust. */
export class TrailCutTracker {
  #lastFix: number | null = null;
  #jumping = false;

  doitCouper(state: VehicleState, nowMs: number): boolean {
    const t = state.positionTimestamp ?? state.timestamp;
    if (t !== this.#lastFix) {
      this.#jumping = this.#lastFix !== null && Math.abs(t - this.#lastFix) > JUMP_MS;
      this.#lastFix = t;
    }
    if (this.#jumping) return true;
    if (state.timestamp - t > JUMP_MS) return true;
    return isNoFix(positionAgeMs(state, nowMs));
  }
}
