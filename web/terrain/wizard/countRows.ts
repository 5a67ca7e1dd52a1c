// Counts the non-blank lines of a file without holding it. A browser reads a
// file blob far slower than the disk, so a few large slices are read at once;
// each is summed up alone and the sums are joined in file order.

const LF = 10;
const CR = 13;
const SPACE = 32;
const TAB = 9;

/**
 * What one stretch of bytes adds to the count: whether it holds a line end, whether
 * anything but blanks comes before its first end and after its last, and how many
 * non-blank lines lie between them. A leading LF is left out of the rest, since it only
 * ends a line when the stretch before did not end with a CR.
 */
export interface ChunkSummary {
  leadingLf: boolean;
  hasEnd: boolean;
  head: boolean;
  middle: number;
  tail: boolean;
  endsWithCr: boolean;
  empty: boolean;
}

const NOTHING: ChunkSummary = { leadingLf: false, hasEnd: false, head: false, middle: 0, tail: false, endsWithCr: false, empty: true };
const LONE_END: ChunkSummary = { leadingLf: false, hasEnd: true, head: false, middle: 0, tail: false, endsWithCr: false, empty: false };

export function summariseChunk(bytes: Uint8Array): ChunkSummary {
  const n = bytes.length;
  if (n === 0) return NOTHING;
  const leadingLf = bytes[0] === LF;
  let hasEnd = false;
  let head = false;
  let middle = 0;
  let filled = false;
  let afterCr = false;
  for (let i = leadingLf ? 1 : 0; i < n; i++) {
    const b = bytes[i];
    // Most bytes of a survey are digits: one comparison for them.
    if (b > SPACE) {
      filled = true;
      afterCr = false;
      continue;
    }
    if (b === LF && afterCr) {
      afterCr = false;
      continue;
    }
    if (b === LF || b === CR) {
      if (hasEnd) {
        if (filled) middle++;
      } else {
        hasEnd = true;
        head = filled;
      }
      filled = false;
      afterCr = b === CR;
      continue;
    }
    afterCr = false;
    if (b !== SPACE && b !== TAB) filled = true;
  }
  return hasEnd
    ? { leadingLf, hasEnd, head, middle, tail: filled, endsWithCr: afterCr, empty: false }
    : { leadingLf, hasEnd, head: filled, middle: 0, tail: false, endsWithCr: afterCr, empty: false };
}

function join(a: ChunkSummary, b: ChunkSummary): ChunkSummary {
  if (b.empty) return a;
  if (a.empty) return b;
  const endsWithCr = b.endsWithCr;
  if (!a.hasEnd) {
    return { leadingLf: a.leadingLf, hasEnd: b.hasEnd, head: a.head || b.head, middle: b.middle, tail: b.tail, endsWithCr, empty: false };
  }
  if (!b.hasEnd) return { ...a, tail: a.tail || b.head, endsWithCr };
  const carried = a.tail || b.head ? 1 : 0;
  return { ...a, middle: a.middle + carried + b.middle, tail: b.tail, endsWithCr };
}

/** Joins the summaries of consecutive stretches, first to last, into one. */
export function joinSummaries(summaries: Iterable<ChunkSummary>): ChunkSummary {
  let total = NOTHING;
  for (const s of summaries) {
    if (s.empty) continue;
    if (s.leadingLf && !total.endsWithCr) total = join(total, LONE_END);
    total = join(total, { ...s, leadingLf: false });
  }
  return total;
}

export function linesOf(summary: ChunkSummary): number {
  return (summary.head ? 1 : 0) + summary.middle + (summary.tail ? 1 : 0);
}

/** Line counting over chunks pushed in file order, so a CRLF split over two chunks ends one line. */
export class LineCounter {
  private total = NOTHING;

  push(bytes: Uint8Array): void {
    this.total = joinSummaries([this.total, summariseChunk(bytes)]);
  }

  finish(): number {
    return linesOf(this.total);
  }
}

export interface CountOptions {
  chunkBytes?: number;
  lanes?: number;
}

// 16 MiB is counted in well under 50 ms; four reads in flight hold 64 MiB at most.
const CHUNK_BYTES = 16 * 2 ** 20;
const LANES = 4;

const abandoned = () => new DOMException('Row count abandoned.', 'AbortError');

/** Lines holding anything but blanks and tabs; rejects with an AbortError when the signal fires. */
export async function countNonBlankLines(file: Blob, signal?: AbortSignal, options: CountOptions = {}): Promise<number> {
  const chunkBytes = options.chunkBytes ?? CHUNK_BYTES;
  const chunks = Math.ceil(file.size / chunkBytes);
  const summaries: ChunkSummary[] = new Array<ChunkSummary>(chunks);
  let next = 0;
  let failed = false;
  const read = async () => {
    while (next < chunks && !failed) {
      if (signal?.aborted) throw abandoned();
      const index = next++;
      const start = index * chunkBytes;
      const bytes = new Uint8Array(await file.slice(start, start + chunkBytes).arrayBuffer());
      if (signal?.aborted) throw abandoned();
      summaries[index] = summariseChunk(bytes);
    }
  };
  // One failed read stops the other lanes instead of letting them read the rest of the file.
  const lane = () =>
    read().catch((error: unknown) => {
      failed = true;
      throw error;
    });
  if (signal?.aborted) throw abandoned();
  await Promise.all(Array.from({ length: Math.min(options.lanes ?? LANES, Math.max(chunks, 1)) }, lane));
  return linesOf(joinSummaries(summaries));
}
