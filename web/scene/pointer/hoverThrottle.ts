export const HOVER_INTERVAL_MS = 40;

export interface ThrottleClock {
  now(): number;
  setTimer(fn: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

/**
 * At most one hover pick per 40 ms. A move that comes too soon is not lost:
 * the latest one is picked once when its window ends, so the ring and the
 * readout end where the pointer stopped.
 */
export class HoverThrottle<E> {
  readonly #pick: (event: E) => void;
  readonly #clock: ThrottleClock;
  #last = -Infinity;
  #pending: E | null = null;
  #timer: unknown = null;

  constructor(pick: (event: E) => void, clock: ThrottleClock) {
    this.#pick = pick;
    this.#clock = clock;
  }

  move(event: E): void {
    const now = this.#clock.now();
    const wait = this.#last + HOVER_INTERVAL_MS - now;
    if (wait <= 0) {
      this.cancel();
      this.#run(event, now);
      return;
    }
    this.#pending = event;
    if (this.#timer === null) {
      this.#timer = this.#clock.setTimer(() => {
        this.#timer = null;
        const pending = this.#pending;
        this.#pending = null;
        if (pending !== null) this.#run(pending, this.#clock.now());
      }, wait);
    }
  }

  /** Drops a pick still waiting for its window (the pointer left, or the view closed). */
  cancel(): void {
    if (this.#timer !== null) this.#clock.clearTimer(this.#timer);
    this.#timer = null;
    this.#pending = null;
  }

  #run(event: E, now: number): void {
    this.#last = now;
    this.#pick(event);
  }
}
