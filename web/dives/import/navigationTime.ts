// Navigation exports write times as "2019/03/04 12:00:00.250" and the like. Engines disagree on
// anything but ECMAScript's own ISO form, so the common forms are read here, the same everywhere:
// "YYYY-MM-DD" or "YYYY/MM/DD", a space or "T", "hh:mm[:ss[.fraction]]", an optional "Z" or
// "±hh:mm". A log holds a million of them, so they are read from the text in place.

const ZERO = 48;
const digitAt = (text: string, i: number) => {
  const d = text.charCodeAt(i) - ZERO;
  return d >= 0 && d <= 9 ? d : -1;
};
const twoDigits = (text: string, i: number) => {
  const a = digitAt(text, i);
  const b = digitAt(text, i + 1);
  return a < 0 || b < 0 ? -1 : a * 10 + b;
};

// The rows of a log fall on a handful of days: their midnights are kept.
let lastDayKey = -1;
let lastDayMs = 0;

function midnightMs(year: number, month: number, day: number): number {
  const key = (year * 100 + month) * 100 + day;
  if (key === lastDayKey) return lastDayMs;
  if (month < 1 || month > 12 || day < 1) return NaN;
  const ms = Date.UTC(year, month - 1, day);
  // 31 February rolls over in Date.UTC; such a date is not a date.
  if (new Date(ms).getUTCDate() !== day) return NaN;
  lastDayKey = key;
  lastDayMs = ms;
  return ms;
}

/** Ms since the epoch of text[start, end), read as UTC when it names no zone; NaN when it is not a time. */
export function readNavigationTimeAt(text: string, start: number, end: number): number {
  const common = readCommon(text, start, end);
  return common === undefined ? parseOther(text.slice(start, end)) : common;
}

export function readNavigationTime(text: string): number {
  return readNavigationTimeAt(text, 0, text.length);
}

/** The common forms; undefined when the text is not one of them. */
function readCommon(text: string, start: number, end: number): number | undefined {
  if (end - start < 16) return undefined;
  const y1 = twoDigits(text, start);
  const y2 = twoDigits(text, start + 2);
  const separator = text.charCodeAt(start + 4);
  if (y1 < 0 || y2 < 0 || (separator !== 45 && separator !== 47) || text.charCodeAt(start + 7) !== separator) return undefined;
  const month = twoDigits(text, start + 5);
  const day = twoDigits(text, start + 8);
  const between = text.charCodeAt(start + 10);
  if (month < 0 || day < 0 || (between !== 32 && between !== 84) || text.charCodeAt(start + 13) !== 58) return undefined;
  const hour = twoDigits(text, start + 11);
  const minute = twoDigits(text, start + 14);
  if (hour < 0 || minute < 0) return undefined;
  let i = start + 16;
  let second = 0;
  let fraction = 0;
  if (i < end && text.charCodeAt(i) === 58) {
    second = twoDigits(text, i + 1);
    if (second < 0) return undefined;
    i += 3;
    if (i < end && text.charCodeAt(i) === 46) {
      i++;
      // Milliseconds, the digits beyond them dropped.
      const first = i;
      for (let d = digitAt(text, i); i < end && d >= 0; d = digitAt(text, ++i)) {
        if (i - first < 3) fraction = fraction * 10 + d;
      }
      if (i === first) return undefined;
      for (let n = i - first; n < 3; n++) fraction *= 10;
    }
  }
  let offset = 0;
  if (i < end) {
    const zone = text.charCodeAt(i);
    if (zone === 90 && i + 1 === end) offset = 0;
    else if ((zone === 43 || zone === 45) && i + 6 === end && text.charCodeAt(i + 3) === 58) {
      const hours = twoDigits(text, i + 1);
      const minutes = twoDigits(text, i + 4);
      if (hours < 0 || minutes < 0) return undefined;
      if (hours > 23 || minutes > 59) return NaN;
      offset = (zone === 45 ? -1 : 1) * (hours * 60 + minutes) * 60_000;
    } else return undefined;
  }
  if (hour > 23 || minute > 59 || second > 59) return NaN;
  const midnight = midnightMs(y1 * 100 + y2, month, day);
  return midnight + ((hour * 60 + minute) * 60 + second) * 1000 + fraction - offset;
}

function parseOther(text: string): number {
  const iso = text.replace(' ', 'T');
  const zoned = /(Z|[+-]\d{2}:?\d{2})$/i.test(iso) ? iso : `${iso}Z`;
  return Date.parse(zoned);
}
