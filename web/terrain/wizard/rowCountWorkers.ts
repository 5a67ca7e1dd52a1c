import type { ChunkSummary } from './types';

export type SliceSummariser = (slice: Blob) => Promise<ChunkSummary>;

interface Reply {
  id: number;
  summary?: ChunkSummary;
  error?: string;
}

/** One worker per lane, each summing up the slices handed to it, one at a time. */
export function startRowCountWorkers(count: number): { lanes: SliceSummariser[]; stop: () => void } {
  const workers = Array.from({ length: count }, () => new Worker(new URL('./countRows.worker.ts', import.meta.url), { type: 'module', name: 'rowCountWorker' }));
  const pending = new Set<(error: Error) => void>();
  let next = 0;
  const lanes = workers.map(
    (worker): SliceSummariser =>
      (slice) =>
        new Promise((resolve, reject) => {
          const id = next++;
          const settle = () => {
            worker.removeEventListener('message', onMessage);
            worker.removeEventListener('error', onError);
            pending.delete(fail);
          };
          const fail = (error: Error) => {
            settle();
            reject(error);
          };
          const onMessage = ({ data }: MessageEvent<Reply>) => {
            if (data.id !== id) return;
            settle();
            if (data.summary) resolve(data.summary);
            else reject(new Error(data.error ?? 'The file could not be read.'));
          };
          const onError = (event: ErrorEvent) => fail(new Error(event.message || 'The row count stopped.'));
          pending.add(fail);
          worker.addEventListener('message', onMessage);
          worker.addEventListener('error', onError);
          worker.postMessage({ id, blob: slice });
        }),
  );
  // A terminated worker answers nothing: whatever it was reading fails as abandoned.
  const stop = () => {
    workers.forEach((worker) => worker.terminate());
    for (const fail of [...pending]) fail(new DOMException('Row count abandoned.', 'AbortError'));
  };
  return { lanes, stop };
}
