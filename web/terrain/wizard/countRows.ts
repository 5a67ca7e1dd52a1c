// Counts the non-blank lines of a file without holding it. A browser reads a
// file blob far slower than the disk, so a few large slices are read at once,
// in workers where there are any; each is summed up alone and the sums are
// joined in file order.
import { joinSummaries, linesOf, summariseChunk } from './lineSummary';
import { type ChunkSummary } from './types';
import { startRowCountWorkers, type SliceSummariser } from './rowCountWorkers';

export { joinSummaries, LineCounter, linesOf, summariseChunk } from './lineSummary';
export { type ChunkSummary } from './types';

export interface CountOptions {
  chunkBytes?: number;
  lanes?: number;
  /** Reads the slices on the page's own thread, where no worker can be started. */
  inPage?: boolean;
}

// Chromium reads a file blob faster the more reads are in flight (eight 8 MiB reads take about
// two thirds of the time of four 16 MiB ones); WebKit reads one at a time whatever the number.
// Eight reads in flight hold 64 MiB at most.
const CHUNK_BYTES = 8 * 2 ** 20;
const LANES = 8;

const abandoned = () => new DOMException('Row count abandoned.', 'AbortError');

const inPage: SliceSummariser = async (slice) => summariseChunk(new Uint8Array(await slice.arrayBuffer()));

/** Lines holding anything but blanks and tabs; rejects with an AbortError when the signal fires. */
export async function countNonBlankLines(file: Blob, signal?: AbortSignal, options: CountOptions = {}): Promise<number> {
  if (signal?.aborted) throw abandoned();
  const chunkBytes = options.chunkBytes ?? CHUNK_BYTES;
  const chunks = Math.ceil(file.size / chunkBytes);
  const laneCount = Math.min(options.lanes ?? LANES, Math.max(chunks, 1));
  const workers = options.inPage || typeof Worker === 'undefined' || chunks < 2 ? null : startRowCountWorkers(laneCount);
  const summarisers = workers?.lanes ?? Array.from({ length: laneCount }, () => inPage);
  const summaries: ChunkSummary[] = new Array<ChunkSummary>(chunks);
  let next = 0;
  let failed = false;
  const read = async (summarise: SliceSummariser) => {
    while (next < chunks && !failed) {
      if (signal?.aborted) throw abandoned();
      const index = next++;
      const start = index * chunkBytes;
      const summary = await summarise(file.slice(start, start + chunkBytes));
      if (signal?.aborted) throw abandoned();
      summaries[index] = summary;
    }
  };
  // One failed read stops the other lanes instead of letting them read the rest of the file.
  const lane = (summarise: SliceSummariser) =>
    read(summarise).catch((error: unknown) => {
      failed = true;
      throw error;
    });
  // An abandoned count ends its workers at once, not after their slice.
  const onAbort = () => workers?.stop();
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    await Promise.all(summarisers.map(lane));
  } finally {
    signal?.removeEventListener('abort', onAbort);
    workers?.stop();
  }
  return linesOf(joinSummaries(summaries));
}
