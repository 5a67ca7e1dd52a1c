// The comma-separated fields of one line, read in place: a log holds a million lines, and
// cutting each into strings costs more than reading it.
import { readNavigationTimeAt } from './navigationTime';

const isBlank = (code: number) => code === 32 || code === 9;

export class LineFields {
  private text = '';
  private ends = new Int32Array(64);
  private lineStart = 0;
  count = 0;
  // The bounds of the field last asked for, blanks around it left out.
  private from = 0;
  private to = 0;

  /** Takes text[start, end) as the current line. */
  read(text: string, start: number, end: number): void {
    if (text !== this.text) this.timeFrom = this.timeTo = 0;
    this.text = text;
    this.lineStart = start;
    let count = 0;
    for (let comma = text.indexOf(',', start); comma >= 0 && comma < end; comma = text.indexOf(',', comma + 1)) {
      if (count + 1 >= this.ends.length) this.grow();
      this.ends[count++] = comma;
    }
    this.ends[count++] = end;
    this.count = count;
  }

  private grow() {
    const larger = new Int32Array(this.ends.length * 2);
    larger.set(this.ends);
    this.ends = larger;
  }

  private bounds(i: number): boolean {
    if (i < 0 || i >= this.count) {
      this.from = this.to = 0;
      return false;
    }
    let from = i === 0 ? this.lineStart : this.ends[i - 1] + 1;
    let to = this.ends[i];
    while (from < to && isBlank(this.text.charCodeAt(from))) from++;
    while (to > from && isBlank(this.text.charCodeAt(to - 1))) to--;
    this.from = from;
    this.to = to;
    return true;
  }

  /** The field, trimmed; "" past the line's end. */
  field(i: number): string {
    return this.bounds(i) ? this.text.slice(this.from, this.to) : '';
  }

  is(i: number, word: string): boolean {
    this.bounds(i);
    if (this.to - this.from !== word.length) return false;
    for (let k = 0; k < word.length; k++) if (this.text.charCodeAt(this.from + k) !== word.charCodeAt(k)) return false;
    return true;
  }

  /** The field as a number; NaN when it is empty or not one. */
  number(i: number): number {
    if (!this.bounds(i) || this.from === this.to) return NaN;
    return decimalAt(this.text, this.from, this.to) ?? Number(this.text.slice(this.from, this.to));
  }

  // The channels of one instant sit on consecutive lines with the same time: it is read once.
  private timeFrom = 0;
  private timeTo = 0;
  private lastTime = NaN;

  time(i: number): number {
    if (!this.bounds(i)) return NaN;
    const { text, from, to } = this;
    const length = to - from;
    if (length === this.timeTo - this.timeFrom && length > 0) {
      // From the end, where consecutive times differ.
      let k = length - 1;
      const offset = this.timeFrom - from;
      while (k >= 0 && text.charCodeAt(from + k) === text.charCodeAt(from + offset + k)) k--;
      if (k < 0) {
        this.timeFrom = from;
        this.timeTo = to;
        return this.lastTime;
      }
    }
    this.timeFrom = from;
    this.timeTo = to;
    this.lastTime = readNavigationTimeAt(text, from, to);
    return this.lastTime;
  }
}

/**
 * A plain decimal of at most 15 significant digits, read exactly as Number reads it (the digits
 * and the power of ten are both exact, so one division rounds once); undefined for any other form.
 */
function decimalAt(text: string, from: number, to: number): number | undefined {
  let i = from;
  const sign = text.charCodeAt(i);
  const negative = sign === 45;
  if (negative || sign === 43) i++;
  let digits = 0;
  let mantissa = 0;
  let scale = 1;
  let seenPoint = false;
  let any = false;
  for (; i < to; i++) {
    const code = text.charCodeAt(i);
    if (code === 46 && !seenPoint) {
      seenPoint = true;
      continue;
    }
    const d = code - 48;
    if (d < 0 || d > 9) return undefined;
    any = true;
    if (mantissa !== 0 || d !== 0) digits++;
    if (digits > 15) return undefined;
    mantissa = mantissa * 10 + d;
    if (seenPoint) scale *= 10;
  }
  if (scale > 1e22) return undefined;
  if (!any) return undefined;
  const value = mantissa / scale;
  return negative ? -value : value;
}
