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
  return c <= 32 ? c === 32 || (c <= 13 && c >= 9) : c > 127 && isWideSpace(c);
}

function isWideSpace(c: number): boolean {
  return c === 0xa0 || c === 0xfeff || (c >= 0x2000 && c <= 0x200a) || c === 0x3000;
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

const CH_0 = 48;
const CH_DOT = 46;
const CH_COMMA = 44;
const CH_MINUS = 45;
const CH_PLUS = 43;
const POW10 = Array.from({ length: 23 }, (_, k) => 10 ** k);

// Lines are read in blocks of about this many characters, cut after a line
// feed; an ASCII block is scanned as bytes, which is faster than charCodeAt.
const BLOCK = 1 << 18;

interface XyzScan {
  code: number;
  bySpace: boolean;
  decimalComma: boolean;
  xColumn: number;
  yColumn: number;
  zColumn: number;
  lastColumn: number;
  sign: number;
  xs: NumberList;
  ys: NumberList;
  zs: NumberList;
  skippedRows: number;
}

export function readXyzPoints(
  text: string,
  delimiter: XyzDelimiter,
  hasHeader: boolean,
  mapping: ColumnMapping,
  elevationSign: 'elevation' | 'depth' = 'elevation',
): TextPoints {
  const code = DELIMITER_CODE[delimiter] ?? -1;
  const guess = Math.max(1024, Math.floor(text.length / 24));
  const scan: XyzScan = {
    code,
    bySpace: code === -1,
    decimalComma: delimiter !== 'comma',
    xColumn: mapping.lonColumn,
    yColumn: mapping.latColumn,
    zColumn: mapping.elevationColumn,
    lastColumn: Math.max(mapping.lonColumn, mapping.latColumn, mapping.elevationColumn),
    sign: elevationSign === 'depth' ? -1 : 1,
    xs: new NumberList(guess),
    ys: new NumberList(guess),
    zs: new NumberList(guess),
    skippedRows: 0,
  };
  const n = text.length;
  let pos = 0;
  if (hasHeader) pos = n > 0 ? nextLine(text, lineEnd(text, 0)) : 0;
  const encoder = new TextEncoder();
  let bytes = new Uint8Array(0);
  while (pos < n) {
    const cut = pos + BLOCK < n ? text.indexOf('\n', pos + BLOCK) : -1;
    const end = cut < 0 ? n : cut + 1;
    const length = end - pos;
    if (bytes.length < length) bytes = new Uint8Array(Math.max(length, BLOCK + 4096));
    const { read, written } = encoder.encodeInto(pos === 0 && end === n ? text : text.slice(pos, end), bytes);
    let codes: Uint8Array | Uint16Array;
    if (read === length && written === length) {
      codes = bytes.subarray(0, length);
    } else {
      codes = new Uint16Array(length);
      for (let i = 0; i < length; i++) codes[i] = text.charCodeAt(pos + i);
    }
    scanBlock(codes, text, pos, scan);
    pos = end;
  }
  return { xs: scan.xs.values(), ys: scan.ys.values(), zs: scan.zs.values(), skippedRows: scan.skippedRows };
}

/**
 * The lines of one block: s holds its character codes, whole lines only, and
 * s[i] is text[offset + i]. Reads past the end are undefined, which every test
 * below treats as charCodeAt's NaN past the text's end.
 */
function scanBlock(s: Uint8Array | Uint16Array, text: string, offset: number, scan: XyzScan): void {
  const { code, bySpace, decimalComma, xColumn, yColumn, zColumn, lastColumn, sign, xs, ys, zs } = scan;
  const n = s.length;
  const threeBySpace = bySpace && lastColumn === 2;
  let skippedRows = 0;
  // One pass: fields are found and the wanted ones parsed in the same scan;
  // a field the quick parse does not take whole goes to parseField, trimmed.
  let pos = 0;
  while (pos < n) {
    // leading blanks; a blank line is passed over
    let c = s[pos];
    while (pos < n && c !== LF && c !== CR && isSpace(c)) c = s[++pos];
    if (pos >= n || c === LF || c === CR) {
      if (pos < n) pos = c === CR && s[pos + 1] === LF ? pos + 2 : pos + 1;
      continue;
    }
    // the usual line: three plain numbers apart by spaces or tabs; any other
    // line goes the general way below from its first field
    if (threeBySpace) {
      let p = pos;
      let k = 0;
      let a = 0, b = 0, v = 0;
      for (; k < 3; k++) {
        c = s[p];
        if (k > 0) {
          if (c !== 32 && c !== 9) break;
          do c = s[++p];
          while (c === 32 || c === 9);
        }
        let negative = false;
        if (c === CH_MINUS || c === CH_PLUS) {
          negative = c === CH_MINUS;
          c = s[++p];
        }
        let mantissa = 0;
        const first = p;
        for (let d = c - CH_0; d >= 0 && d <= 9; d = c - CH_0) {
          mantissa = mantissa * 10 + d;
          c = s[++p];
        }
        let digits = p - first;
        let fraction = 0;
        if (c === CH_DOT || (decimalComma && c === CH_COMMA)) {
          const point = ++p;
          c = s[p];
          for (let d = c - CH_0; d >= 0 && d <= 9; d = c - CH_0) {
            mantissa = mantissa * 10 + d;
            c = s[++p];
          }
          fraction = p - point;
          digits += fraction;
        }
        if (digits === 0 || digits > 15 || !(p >= n || c === 32 || c === 9 || c === LF || c === CR)) break;
        v = fraction > 0 ? mantissa / POW10[fraction] : mantissa;
        if (negative) v = -v;
        if (k === 0) a = v;
        else if (k === 1) b = v;
      }
      if (k === 3) {
        while (p < n && s[p] !== LF && s[p] !== CR) p++;
        pos = p < n ? (s[p] === CR && s[p + 1] === LF ? p + 2 : p + 1) : p;
        xs.push(xColumn === 0 ? a : xColumn === 1 ? b : v);
        ys.push(yColumn === 0 ? a : yColumn === 1 ? b : v);
        zs.push(sign * (zColumn === 0 ? a : zColumn === 1 ? b : v));
        continue;
      }
    }
    let x = NaN, y = NaN, z = NaN;
    let field = 0;
    while (field <= lastColumn) {
      // a run of delimiters is one separator
      if (!bySpace) while (pos < n && s[pos] === code) pos++;
      else while (pos < n && isSpace(c = s[pos]) && c !== LF && c !== CR) pos++;
      if (pos >= n) break;
      c = s[pos];
      if (c === LF || c === CR) break;
      const start = pos;
      if (field !== xColumn && field !== yColumn && field !== zColumn) {
        while (pos < n && !endsField(s[pos], code)) pos++;
        // trailing blanks before the line's end are not a field
        if (!bySpace && (pos >= n || isBreak(s[pos])) && allSpaceCodes(s, start, pos)) break;
        field++;
        continue;
      }
      // quick parse: [sign] digits [point digits], at most 15 digits
      let i = start;
      let negative = false;
      c = s[i];
      if (c === CH_MINUS || c === CH_PLUS) {
        negative = c === CH_MINUS;
        c = s[++i];
      }
      // the integer digits, then after a point the fraction's, which
      // fraction counts
      let mantissa = 0;
      const first = i;
      for (; i < n; c = s[++i]) {
        const d = c - CH_0;
        if (d < 0 || d > 9) break;
        mantissa = mantissa * 10 + d;
      }
      let digits = i - first;
      let fraction = 0;
      if (c === CH_DOT || (decimalComma && c === CH_COMMA)) {
        const point = ++i;
        for (c = s[i]; i < n; c = s[++i]) {
          const d = c - CH_0;
          if (d < 0 || d > 9) break;
          mantissa = mantissa * 10 + d;
        }
        fraction = i - point;
        digits += fraction;
      }
      let value: number;
      if (digits > 0 && digits <= 15 && (i >= n || endsField(c, code))) {
        pos = i;
        value = fraction > 0 ? mantissa / POW10[fraction] : mantissa;
        if (negative) value = -value;
      } else {
        pos = i;
        while (pos < n && !endsField(s[pos], code)) pos++;
        let fs = start, fe = pos;
        while (fs < fe && isSpace(s[fs])) fs++;
        while (fe > fs && isSpace(s[fe - 1])) fe--;
        if (!bySpace && fs === fe && (pos >= n || isBreak(s[pos]))) break;
        value = parseField(text, offset + fs, offset + fe, decimalComma);
      }
      if (field === xColumn) x = value;
      if (field === yColumn) y = value;
      if (field === zColumn) z = value;
      field++;
    }
    // the rest of the line
    while (pos < n && s[pos] !== LF && s[pos] !== CR) pos++;
    if (pos < n) pos = s[pos] === CR && s[pos + 1] === LF ? pos + 2 : pos + 1;
    if (field <= lastColumn || !Number.isFinite(x) || !Number.isFinite(y) || !Number.isFinite(z)) {
      skippedRows++;
      continue;
    }
    xs.push(x);
    ys.push(y);
    zs.push(sign * z);
  }
  scan.skippedRows += skippedRows;
}

/** A field ends at the delimiter (any blank for "space", code -1) or at the line's end. */
function endsField(c: number, code: number): boolean {
  if (c <= 32) return c === 32 ? code === -1 : c === LF || c === CR || (code === -1 ? c >= 9 && c <= 13 : c === code);
  return code === -1 ? c > 127 && isWideSpace(c) : c === code;
}

function isBreak(c: number): boolean {
  return c === LF || c === CR;
}

function allSpaceCodes(s: Uint8Array | Uint16Array, start: number, end: number): boolean {
  for (let i = start; i < end; i++) if (!isSpace(s[i])) return false;
  return true;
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
