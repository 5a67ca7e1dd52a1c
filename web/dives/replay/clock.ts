/** Ms now; injected so tests drive the players without waiting. */
export type Clock = () => number;

export const wallClock: Clock = () => Date.now();

/** At least 0.01; a non-finite speed is 1, as a NaN would stick in the clock for good. */
export function cleanSpeed(x: number): number {
  return Number.isFinite(x) ? Math.max(x, 0.01) : 1;
}

/** Elapsed time that runs from a base at a speed, folded into the base at every change. */
export class ReplayClock {
  private baseMs = 0;
  private baseWallMs = 0;
  private running = false;
  private speed = 1;

  constructor(private readonly now: Clock) {}

  /** Unclamped: the callers clamp to their own duration. */
  elapsed(): number {
    return this.running ? this.baseMs + (this.now() - this.baseWallMs) * this.speed : this.baseMs;
  }

  isRunning(): boolean {
    return this.running;
  }

  getSpeed(): number {
    return this.speed;
  }

  /** Sets the base (and whether it runs) from now on. */
  set(baseMs: number, running: boolean): void {
    this.baseMs = baseMs;
    this.baseWallMs = this.now();
    this.running = running;
  }

  setSpeed(speed: number, durationMs: number): void {
    this.set(Math.min(this.elapsed(), durationMs), this.running);
    this.speed = speed;
  }
}
