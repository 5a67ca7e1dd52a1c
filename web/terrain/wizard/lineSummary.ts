// Sums up the lines of one stretch of a file, so stretches read apart (and out of
// order) can be counted alone and joined in file order afterwards.
import { summarisePlainLines } from './plainLines';
import type { ChunkSummary } from './types';

const LF = 10;
const CR = 13;
const SPACE = 32;
const TAB = 9;

const NOTHING: ChunkSummary = { leadingLf: false, hasEnd: false, head: false, middle: 0, tail: false, endsWithCr: false, empty: true };
const LONE_END: ChunkSummary = { leadingLf: false, hasEnd: true, head: false, middle: 0, tail: false, endsWithCr: false, empty: false };

export function summariseChunk(bytes: Uint8Array): ChunkSummary {
  return summarisePlainLines(bytes) ?? summariseEachByte(bytes);
}

/** The same summary by the byte-by-byte rules, which take any line ends and blanks. */
export function summariseEachByte(bytes: Uint8Array): ChunkSummary {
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
