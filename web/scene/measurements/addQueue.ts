import { timing } from '../pageTiming';
import type { MeasurementInput } from './MeasurementRenderer';

/** Time given to drawing queued measurements in each frame. */
export const ADD_BUDGET_MS = 6;
/** How many go in the first slice, before any has been timed. */
export const FIRST_SLICE = 8;
/** However slow each one, what is queued is drawn within this many frames. */
export const MOST_FRAMES = 60;

export interface MeasurementSink {
  upsert(input: MeasurementInput): void;
  upsertMany(inputs: readonly MeasurementInput[]): void;
  remove(id: string): void;
}

/**
 * How many fit in the budget at the cost last measured for one. Each slice also rebuilds what
 * all of them share, so with thousands queued slices get larger rather than endless.
 */
export function sliceSize(msPerItem: number | null, budgetMs: number, queuedSinceEmpty: number): number {
  const least = Math.ceil(queuedSinceEmpty / MOST_FRAMES);
  if (msPerItem === null || !(msPerItem > 0)) return Math.max(FIRST_SLICE, least);
  return Math.max(1, least, Math.floor(budgetMs / msPerItem));
}

/**
 * Takes measurements at once and draws them a slice a frame, so a project's thousands never
 * hold back the frame that shows its terrain. One alone is drawn at once, as an edit should be;
 * for each id only the last call counts.
 */
export class MeasurementAddQueue {
  readonly #sink: () => MeasurementSink;
  readonly #queued = new Map<string, MeasurementInput>();
  #frame: number | null = null;
  #msPerItem: number | null = null;
  /** Queued since the queue was last empty. */
  #fill = 0;
  /** One was drawn at once in this task: the rest of a burst waits for the frames. */
  #tookOne = false;
  #disposed = false;

  /** The sink is read at each use: the scene may swap its renderer. */
  constructor(sink: () => MeasurementSink) {
    this.#sink = sink;
  }

  get pending(): number {
    return this.#queued.size;
  }

  upsert(input: MeasurementInput): void {
    if (this.#disposed) return;
    if (this.#queued.size === 0 && !this.#tookOne) {
      this.#tookOne = true;
      queueMicrotask(() => (this.#tookOne = false));
      this.#sink().upsert(input);
      return;
    }
    if (this.#queued.size === 0) this.#fill = 0;
    if (!this.#queued.has(input.id)) this.#fill += 1;
    this.#queued.set(input.id, input);
    this.#schedule();
  }

  remove(id: string): void {
    if (this.#disposed) return;
    this.#queued.delete(id);
    this.#sink().remove(id);
  }

  dispose(): void {
    this.#disposed = true;
    this.#cancel();
    this.#queued.clear();
  }

  #schedule(): void {
    if (this.#frame !== null || this.#disposed) return;
    this.#frame = timing.requestFrame(() => {
      this.#frame = null;
      this.#slice();
    });
  }

  #cancel(): void {
    if (this.#frame !== null) timing.cancelFrame(this.#frame);
    this.#frame = null;
  }

  #slice(): void {
    if (this.#disposed) return;
    const started = timing.now();
    const count = this.#apply(sliceSize(this.#msPerItem, ADD_BUDGET_MS, this.#fill));
    if (count > 0) this.#msPerItem = (timing.now() - started) / count;
    if (this.#queued.size > 0) this.#schedule();
  }

  #apply(count: number): number {
    if (this.#disposed || count <= 0) return 0;
    const slice: MeasurementInput[] = [];
    for (const input of this.#queued.values()) {
      if (slice.length >= count) break;
      slice.push(input);
    }
    for (const input of slice) this.#queued.delete(input.id);
    if (slice.length > 0) this.#sink().upsertMany(slice);
    return slice.length;
  }
}
