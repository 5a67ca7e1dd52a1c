// A survey slice is nearly always plain: lines ended by LF alone, none blank or starting with a
// blank. Such a slice is summed up four bytes at a time, two to three times cheaper per byte than
// the byte-by-byte rules in both web views; any other slice is left to those rules.
import type { ChunkSummary } from './types';

const LF = 10;
const SPACE = 32;
const TAB = 9;

const LITTLE_ENDIAN = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
const ONES = 0x01010101;
const LOW7 = 0x7f7f7f7f;
const LFS = 0x0a0a0a0a;
const CRS = 0x0d0d0d0d;
// Added to the low seven bits, sets the top bit of every byte of 33 or more.
const FROM_33 = 0x5f5f5f5f;

/** The top bit of each byte of `x` that is zero, exactly (no borrow between bytes). */
const zeroBytes = (x: number) => ~(((x & LOW7) + LOW7) | x | LOW7);

const filledBetween = (bytes: Uint8Array, from: number, to: number) => {
  for (let i = from; i < to; i++) if (bytes[i] !== SPACE && bytes[i] !== TAB) return true;
  return false;
};

/** The summary of a plain slice, or null when the slice needs the byte-by-byte rules. */
export function summarisePlainLines(bytes: Uint8Array): ChunkSummary | null {
  const n = bytes.length;
  if (!LITTLE_ENDIAN || n < 4 || bytes.byteOffset % 4 !== 0) return null;
  const words = new Uint32Array(bytes.buffer, bytes.byteOffset, n >>> 2);
  let ends = 0;
  let cr = 0;
  // Top bits of the bytes that follow a line end and are a blank, a control or a line end.
  let blankLed = 0;
  let carry = 0;
  for (let i = 0; i < words.length; i++) {
    const x = words[i];
    const lf = zeroBytes(x ^ LFS);
    cr |= zeroBytes(x ^ CRS);
    // About one word in six holds a line end or follows one.
    if ((lf | carry) === 0) continue;
    blankLed |= ((lf << 8) | carry) & ~(((x & LOW7) + FROM_33) | x | LOW7);
    carry = (lf >>> 24) & 0x80;
    ends += Math.imul((lf >>> 7) & ONES, ONES) >>> 24;
  }
  let afterLf = carry !== 0;
  for (let i = words.length * 4; i < n; i++) {
    const b = bytes[i];
    if (b === 13) cr = 1;
    if (afterLf && b <= SPACE) blankLed = 1;
    afterLf = b === LF;
    if (afterLf) ends++;
  }
  if ((cr | blankLed) !== 0) return null;
  const leadingLf = bytes[0] === LF;
  if (ends - (leadingLf ? 1 : 0) === 0) return null;
  const start = leadingLf ? 1 : 0;
  let first = start;
  while (bytes[first] !== LF) first++;
  let last = n - 1;
  while (bytes[last] !== LF) last--;
  // Every line between the first end and the last starts with a byte above a blank.
  const middle = ends - (leadingLf ? 1 : 0) - 1;
  return {
    leadingLf,
    hasEnd: true,
    head: filledBetween(bytes, start, first),
    middle,
    tail: filledBetween(bytes, last + 1, n),
    endsWithCr: false,
    empty: false,
  };
}
