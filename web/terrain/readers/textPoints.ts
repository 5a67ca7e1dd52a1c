// XYZ and EMO text read in one pass over the string: line and field bounds are
// found by index and fields parsed where they stand, so no array of lines or
// fields and no closure per line, whatever the size.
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
  return c === 32 || (c <= 13 && c >= 9) || (c > 127 && (c === 0xa0 || c === 0xfeff || (c >= 0x2000 && c <= 0x200a) || c === 0x3000));
}

/** Index of the end of the line starting at start: the next CR or LF, or the text's end. */
function lineEnd(text: string, start: number): number {
  let i = start;
  const n = text.length;
  while (i < n) {
    const c = text.charCodeAt(i);
    if (c === LF || c === CR) break;
    i++;
  }
  return i;
}

/** Index of the next line's start after a line ending at end (CRLF is one break). */
function nextLine(text: string, end: number): number {
  return text.charCodeAt(end) === CR && text.charCodeAt(end + 1) === LF ? end + 2 : end + 1;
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
  const xColumn = mapping.lonColumn;
  const yColumn = mapping.latColumn;
  const zColumn = mapping.elevationColumn;
  const lastColumn = Math.max(xColumn, yColumn, zColumn);
  const guess = Math.max(1024, Math.floor(text.length / 24));
  const xs = new NumberList(guess), ys = new NumberList(guess), zs = new NumberList(guess);
  let skippedRows = 0;
  const n = text.length;

  // one pass: each line's fields are found by index and the three wanted ones parsed where they stand
  for (let lineStart = 0, index = 0; lineStart < n; index++) {
    const end = lineEnd(text, lineStart);
    let s = lineStart;
    let e = end;
    lineStart = nextLine(text, end);
    if (hasHeader && index === 0) continue;
    while (s < e && isSpace(text.charCodeAt(s))) s++;
    while (e > s && isSpace(text.charCodeAt(e - 1))) e--;
    if (s === e) continue;
    let x = NaN, y = NaN, z = NaN;
    let field = 0;
    let i = s;
    while (i < e && field <= lastColumn) {
      // a run of delimiters is one separator
      while (i < e && (bySpace ? isSpace(text.charCodeAt(i)) : text.charCodeAt(i) === code)) i++;
      if (i >= e) break;
      let j = i;
      while (j < e && !(bySpace ? isSpace(text.charCodeAt(j)) : text.charCodeAt(j) === code)) j++;
      if (field === xColumn || field === yColumn || field === zColumn) {
        let fs = i, fe = j;
        if (!bySpace) {
          while (fs < fe && isSpace(text.charCodeAt(fs))) fs++;
          while (fe > fs && isSpace(text.charCodeAt(fe - 1))) fe--;
        }
        const v = parseField(text, fs, fe, decimalComma);
        if (field === xColumn) x = v;
        if (field === yColumn) y = v;
        if (field === zColumn) z = v;
      }
      field++;
      i = j;
    }
    if (field <= lastColumn || !Number.isFinite(x) || !Number.isFinite(y) || !Number.isFinite(z)) {
      skippedRows++;
      continue;
    }
    xs.push(x);
    ys.push(y);
    zs.push(sign * z);
  }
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

  for (let lineStart = 0; lineStart < text.length; ) {
    let s = lineStart;
    let e = lineEnd(text, lineStart);
    lineStart = nextLine(text, e);
    while (s < e && isSpace(text.charCodeAt(s))) s++;
    while (e > s && isSpace(text.charCodeAt(e - 1))) e--;
    if (s === e) continue;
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
      continue;
    }
    const depth = field > 4 ? parseField(text, starts[4], ends[4], false) : NaN;
    xs.push(x);
    ys.push(y);
    zs.push(Number.isFinite(depth) ? -depth : NaN);
  }
  return { xs: xs.values(), ys: ys.values(), zs: zs.values(), skippedRows };
}
