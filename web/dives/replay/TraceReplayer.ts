import type { VehicleState } from '../../fleet/vehicleState';
import type { Trace } from '../recording/types';
import { cleanSpeed, ReplayClock, wallClock, type Clock } from './clock';
import { runningMaxTimestamps, stateAt } from './stateAt';

/** Plays one recorded track back as the states of one vehicle. */
export class TraceReplayer {
  private trace: Trace | null = null;
  private runningMax: Float64Array = new Float64Array(0);
  private readonly clock: ReplayClock;

  constructor(
    readonly vehicleId: string,
    now: Clock = wallClock,
  ) {
    this.clock = new ReplayClock(now);
  }

  /** Stopped at 0; the trace's points are kept, not copied. */
  loadTrace(trace: Trace): void {
    this.trace = trace;
    this.runningMax = runningMaxTimestamps(trace.points);
    this.clock.set(0, false);
  }

  getTrace(): Trace | null {
    return this.trace;
  }

  getDurationMs(): number {
    const points = this.trace?.points ?? [];
    return points.length < 2 ? 0 : points[points.length - 1].timestamp - points[0].timestamp;
  }

  getElapsedMs(): number {
    return Math.min(Math.max(this.clock.elapsed(), 0), this.getDurationMs());
  }

  play(): void {
    if (!this.trace || this.trace.points.length === 0) return;
    const elapsed = this.getElapsedMs();
    this.clock.set(elapsed >= this.getDurationMs() ? 0 : elapsed, true);
  }

  pause(): void {
    this.clock.set(this.getElapsedMs(), false);
  }

  isPlaying(): boolean {
    return this.clock.isRunning();
  }

  seekTo(ms: number): void {
    const target = Number.isFinite(ms) ? ms : 0;
    this.clock.set(Math.min(Math.max(target, 0), this.getDurationMs()), this.clock.isRunning());
  }

  setSpeedMultiplier(x: number): void {
    this.clock.setSpeed(cleanSpeed(x), this.getDurationMs());
  }

  getSpeedMultiplier(): number {
    return this.clock.getSpeed();
  }

  stop(): void {
    this.clock.set(0, false);
  }

  dispose(): void {
    this.stop();
  }

  getRenderState(): VehicleState | null {
    const elapsed = this.getElapsedMs();
    if (this.clock.isRunning() && elapsed >= this.getDurationMs()) this.clock.set(elapsed, false);
    return this.stateAtElapsed(elapsed);
  }

  getRenderStateAt(ms: number): VehicleState | null {
    const clamped = Math.min(Math.max(Number.isFinite(ms) ? ms : 0, 0), this.getDurationMs());
    return this.stateAtElapsed(clamped);
  }

  private stateAtElapsed(elapsed: number): VehicleState | null {
    if (!this.trace) return null;
    return stateAt(this.vehicleId, this.trace.points, this.runningMax, elapsed);
  }
}
