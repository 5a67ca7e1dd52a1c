// The text readers as they were before the one-pass reader: the reference its tests hold it to.
// XYZ and EMO text read in one pass over the string: line and field bounds are
// found by index, so no array of lines or fields is built, whatever the size.
import { NumberList } from './numberList';
import { parseField } from './parseField';

export type XyzDelimiter = 'comma' | 'tab' | 'space' | 'semicolon';

export interface ColumnMapping {
  lonColumn: number;
  latColumn: number;
  elevationColumn: number;
}

/** Parallel lists: longitude or easting, latitude or northing, metres positive up. */
export interface TextPoints {
  xs: Float64Array;
  ys: Float64Array;
  zs: Float64Array;
  skippedRows: number;
}

const CR = 13;
const LF = 10;

function isSpace(c: number): boolean {
  return c === 32 || (c >= 9 && c <= 13) || c === 0xa0 || c === 0xfeff || (c >= 0x2000 && c <= 0x200a) || c === 0x3000;
}

/** Calls line(start, end) for every line, split at CRLF, LF or CR. */
function forEachLine(text: string, line: (start: number, end: number, index: number) => void): void {
  const n = text.length;
  let start = 0;
  let index = 0;
  for (let i = 0; i < n; i++) {
    const c = text.charCodeAt(i);
    if (c === LF || c === CR) {
      line(start, i, index++);
      if (c === CR && i + 1 < n && text.charCodeAt(i + 1) === LF) i++;
      start = i + 1;
    }
  }
  if (start < n) line(start, n, index);
}

const DELIMITER_CODE: Record<XyzDelimiter, number> = { comma: 44, tab: 9, space: -1, semicolon: 59 };

export function readXyzPoints(
  text: string,
  delimiter: XyzDelimiter,
  hasHeader: boolean,
  mapping: ColumnMapping,
  elevationSign: 'elevation' | 'depth' = 'elevation',
): TextPoints {
  const code = DELIMITER_CODE[delimiter] ?? -1;
  const bySpace = code === -1;
  const decimalComma = delimiter !== 'comma';
  const sign = elevationSign === 'depth' ? -1 : 1;
  const want = [mapping.lonColumn, mapping.latColumn, mapping.elevationColumn];
  const lastColumn = Math.max(...want);
  const starts = new Int32Array(lastColumn + 1);
  const ends = new Int32Array(lastColumn + 1);
  const guess = Math.max(1024, Math.floor(text.length / 24));
  const xs = new NumberList(guess), ys = new NumberList(guess), zs = new NumberList(guess);
  let skippedRows = 0;

  forEachLine(text, (lineStart, lineEnd, index) => {
    if (hasHeader && index === 0) return;
    let s = lineStart;
    let e = lineEnd;
    while (s < e && isSpace(text.charCodeAt(s))) s++;
    while (e > s && isSpace(text.charCodeAt(e - 1))) e--;
    if (s === e) return;
    let field = 0;
    let i = s;
    while (i < e && field <= lastColumn) {
      // a run of delimiters is one separator
      while (i < e && (bySpace ? isSpace(text.charCodeAt(i)) : text.charCodeAt(i) === code)) i++;
      if (i >= e) break;
      let j = i;
      while (j < e && !(bySpace ? isSpace(text.charCodeAt(j)) : text.charCodeAt(j) === code)) j++;
      let fs = i, fe = j;
      while (fs < fe && isSpace(text.charCodeAt(fs))) fs++;
      while (fe > fs && isSpace(text.charCodeAt(fe - 1))) fe--;
      starts[field] = fs;
      ends[field] = fe;
      field++;
      i = j;
    }
    if (field <= lastColumn) {
      skippedRows++;
      return;
    }
    const x = parseField(text, starts[want[0]], ends[want[0]], decimalComma);
    const y = parseField(text, starts[want[1]], ends[want[1]], decimalComma);
    const z = parseField(text, starts[want[2]], ends[want[2]], decimalComma);
    if (!Number.isFinite(x) || !Number.isFinite(y) || !Number.isFinite(z)) {
      skippedRows++;
      return;
    }
    xs.push(x);
    ys.push(y);
    zs.push(sign * z);
  });
  return { xs: xs.values(), ys: ys.values(), zs: zs.values(), skippedRows };
}

const SEMICOLON = 59;

/**
 * EMODnet .emo: "lon;lat;...;...;mean depth;...". A row without a numeric
 * position is skipped (so are header lines); an empty or non-numeric depth is
 * a no-data node, not a skipped row.
 */
export function readEmoPoints(text: string): TextPoints {
  const guess = Math.max(1024, Math.floor(text.length / 48));
  const xs = new NumberList(guess), ys = new NumberList(guess), zs = new NumberList(guess);
  const starts = new Int32Array(5);
  const ends = new Int32Array(5);
  let skippedRows = 0;

  forEachLine(text, (lineStart, lineEnd) => {
    let s = lineStart;
    let e = lineEnd;
    while (s < e && isSpace(text.charCodeAt(s))) s++;
    while (e > s && isSpace(text.charCodeAt(e - 1))) e--;
    if (s === e) return;
    let field = 0;
    let i = s;
    starts.fill(0);
    ends.fill(0);
    while (field < 5) {
      let j = i;
      while (j < e && text.charCodeAt(j) !== SEMICOLON) j++;
      let fs = i, fe = j;
      while (fs < fe && isSpace(text.charCodeAt(fs))) fs++;
      while (fe > fs && isSpace(text.charCodeAt(fe - 1))) fe--;
      starts[field] = fs;
      ends[field] = fe;
      field++;
      if (j >= e) break;
      i = j + 1;
    }
    const x = parseField(text, starts[0], ends[0], false);
    const y = field > 1 ? parseField(text, starts[1], ends[1], false) : NaN;
    if (!Number.isFinite(x) || !Number.isFinite(y)) {
      skippedRows++;
      return;
    }
    const depth = field > 4 ? parseField(text, starts[4], ends[4], false) : NaN;
    xs.push(x);
    ys.push(y);
    zs.push(Number.isFinite(depth) ? -depth : NaN);
  });
  return { xs: xs.values(), ys: ys.values(), zs: zs.values(), skippedRows };
}
