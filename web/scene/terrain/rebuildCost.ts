/** A first guess for a level no build has timed yet: a full-detail chunk's half millisecond. */
const GUESS_MS_PER_TRIANGLE = 5e-5;
const WEIGHT = 0.25;

/**
 * The time a chunk rebuild at a level is expected to take, from the builds of that level timed
 * so far (a level's chunks have much the same size), so a level pass can stop before a build
 * that would take it past its budget.
 */
export class RebuildCost {
  readonly #ms: number[] = [];

  predict(level: number, triangles: number): number {
    return this.#ms[level] ?? triangles * GUESS_MS_PER_TRIANGLE;
  }

  /** One build's time; a stray pause moves the estimate by its weight only. */
  observe(level: number, ms: number): void {
    if (!(ms >= 0) || !Number.isFinite(ms)) return;
    const was = this.#ms[level];
    this.#ms[level] = was === undefined ? ms : was + WEIGHT * (ms - was);
  }
}
