// Writes that wait for the last of a burst of changes: one pending write per key, its
// payload taken when the change was made. flush() runs them all now and resolves once
// every write, pending or already running, has settled.
export class PendingWrites {
  readonly #delayMs: number;
  readonly #onError: (key: string, error: unknown) => void;
  readonly #pending = new Map<string, { timer: ReturnType<typeof setTimeout>; write: () => Promise<void> }>();
  readonly #running = new Set<Promise<void>>();

  constructor(delayMs: number, onError: (key: string, error: unknown) => void) {
    this.#delayMs = delayMs;
    this.#onError = onError;
  }

  schedule(key: string, write: () => Promise<void>): void {
    const earlier = this.#pending.get(key);
    if (earlier) clearTimeout(earlier.timer);
    const timer = setTimeout(() => this.#run(key), this.#delayMs);
    this.#pending.set(key, { timer, write });
  }

  get size(): number {
    return this.#pending.size;
  }

  flush(): Promise<void> {
    for (const key of Array.from(this.#pending.keys())) this.#run(key);
    return Promise.all(this.#running).then(() => undefined);
  }

  #run(key: string): void {
    const entry = this.#pending.get(key);
    if (!entry) return;
    clearTimeout(entry.timer);
    this.#pending.delete(key);
    const running = Promise.resolve()
      .then(entry.write)
      .catch((error: unknown) => this.#onError(key, error))
      .finally(() => this.#running.delete(running));
    this.#running.add(running);
  }
}
