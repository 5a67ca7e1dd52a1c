import { decodeTileJob, type TileJob } from './tileDecoding';

/** How long a decoder worker may stay silent after its first job before it is taken for one that never started. */
export const DECODER_START_TIMEOUT_MS = 10_000;

/**
 * Stands in the decoder pool for one worker, and decodes on this thread
 * instead once that worker cannot be made, reports an error or leaves its
 * first job unanswered past the time-out: a worker whose script is missing
 * would otherwise leave the read waiting for ever. Jobs are copied to the
 * worker, not transferred, so the blocks it holds can still be decoded here.
 */
export class FallbackDecoder extends EventTarget {
  private worker: Worker | null = null;
  private readonly pending = new Map<unknown, TileJob>();
  private answered = false;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private ended = false;

  constructor(
    createWorker: () => Worker,
    private readonly startTimeoutMs = DECODER_START_TIMEOUT_MS,
  ) {
    super();
    try {
      this.worker = createWorker();
    } catch {
      return;
    }
    this.worker.addEventListener('message', (event: MessageEvent<Record<string, unknown>>) => this.answer(event.data));
    for (const kind of ['error', 'messageerror']) {
      this.worker.addEventListener(kind, (event) => {
        event.preventDefault();
        this.fail();
      });
    }
  }

  postMessage(job: TileJob): void {
    if (!this.worker) {
      this.decodeHere(job);
      return;
    }
    this.pending.set(job.jobId, job);
    this.worker.postMessage(job);
    if (!this.answered && this.timer === undefined) this.timer = setTimeout(() => this.fail(), this.startTimeoutMs);
  }

  terminate(): void {
    this.ended = true;
    this.pending.clear();
    this.stopWorker();
  }

  private answer(reply: Record<string, unknown>): void {
    // a job already taken back to this thread is answered from here only
    if (!this.pending.delete(reply.jobId)) return;
    if (!this.answered) {
      this.answered = true;
      clearTimeout(this.timer);
    }
    this.dispatchEvent(new MessageEvent('message', { data: reply }));
  }

  private fail(): void {
    if (!this.worker) return;
    this.stopWorker();
    const jobs = [...this.pending.values()];
    this.pending.clear();
    for (const job of jobs) this.decodeHere(job);
  }

  private stopWorker(): void {
    clearTimeout(this.timer);
    this.worker?.terminate();
    this.worker = null;
  }

  private decodeHere(job: TileJob): void {
    void decodeTileJob(job).then(({ reply }) => {
      if (!this.ended) this.dispatchEvent(new MessageEvent('message', { data: reply }));
    });
  }
}
