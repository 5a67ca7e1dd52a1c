export const messageOf = (error: unknown): string => (error instanceof Error ? error.message : String(error));

export interface WriteQueueHooks {
  /** The project jobs are queued for; a job of another one does nothing. */
  project(): string;
  /** Reloads folders and placements. */
  reload(): Promise<void>;
  /** A failure no job handled. */
  failed(message: string): void;
}

/** One write after another: a promise chain, with reloads put off while writes still wait. */
export class WriteQueue {
  private chain: Promise<void> = Promise.resolve();
  private pending = 0;
  private putOff = false;
  private waiting: (() => void)[] = [];

  constructor(private readonly hooks: WriteQueueHooks) {}

  get size(): number {
    return this.pending;
  }

  push(job: () => Promise<void> | void): Promise<void> {
    const project = this.hooks.project();
    this.pending += 1;
    const run = this.chain.then(async () => {
      try {
        if (project === this.hooks.project()) await job();
      } catch (error) {
        if (project === this.hooks.project()) this.hooks.failed(messageOf(error));
      } finally {
        this.pending -= 1;
        if (this.pending === 0 && this.putOff && project === this.hooks.project()) {
          this.putOff = false;
          this.reload();
        }
      }
    });
    this.chain = run;
    return run;
  }

  /**
   * Reloads once the writes before it have settled; `after` runs after the reload that does run.
   * With more jobs waiting it is put off, so it never overwrites their optimistic state.
   */
  reload(after: readonly (() => void)[] = []): Promise<void> {
    return this.push(async () => {
      this.waiting.push(...after);
      if (this.pending > 1) {
        this.putOff = true;
        return;
      }
      // This reload serves every one put off before it.
      this.putOff = false;
      const done = this.waiting;
      this.waiting = [];
      try {
        await this.hooks.reload();
      } finally {
        for (const step of done) step();
      }
    });
  }

  /** Settles once nothing is pending, reloads queued meanwhile included. */
  async idle(): Promise<void> {
    while (this.pending > 0) await this.chain;
  }

  /** A new project: what was put off for the old one is dropped. */
  reset(): void {
    this.putOff = false;
    this.waiting = [];
  }
}
