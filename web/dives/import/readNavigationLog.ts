import type { NavigationLogResult } from './navigationLog';
import { unpackResult, type PackedResult } from './packedResult';

// Its text, and the arrays parsed from it, would not fit a worker's memory beyond this.
export const NAVIGATION_LOG_MAX_BYTES = 256 * 2 ** 20;
export const NAVIGATION_LOG_TOO_LARGE = 'the file is larger than 256 MB.';

interface Reply {
  packed?: PackedResult;
  error?: string;
}

const abandoned = () => new DOMException('Reading abandoned.', 'AbortError');

/** Parses the file in a worker of its own, ended once it answers or the signal fires. */
export function readNavigationLog(file: Blob, signal?: AbortSignal): Promise<NavigationLogResult> {
  if (file.size > NAVIGATION_LOG_MAX_BYTES) return Promise.reject(new Error(NAVIGATION_LOG_TOO_LARGE));
  if (signal?.aborted) return Promise.reject(abandoned());
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./navigationLog.worker.ts', import.meta.url), { type: 'module', name: 'navigationLogWorker' });
    const end = () => {
      worker.terminate();
      signal?.removeEventListener('abort', onAbort);
    };
    const onAbort = () => {
      end();
      reject(abandoned());
    };
    signal?.addEventListener('abort', onAbort, { once: true });
    worker.onmessage = ({ data }: MessageEvent<Reply>) => {
      end();
      if (data.packed) resolve(unpackResult(data.packed));
      else reject(new Error(data.error ?? 'the reader stopped without an answer.'));
    };
    worker.onerror = (event) => {
      end();
      reject(new Error(event.message || 'the reader stopped.'));
    };
    worker.postMessage({ file });
  });
}
