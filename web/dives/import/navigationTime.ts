// Navigation exports write times as "2019/03/04 12:00:00.250" and the like. Engines disagree on
// anything but ECMAScript's own ISO form, so the common forms are read here, the same everywhere.
const COMMON = /^(\d{4})([-/])(\d{2})\2(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2})(\.\d+)?)?(Z|[+-]\d{2}:\d{2})?$/;

/** Ms since the epoch, read as UTC when the text names no zone; NaN when it is not a time. */
export function readNavigationTime(text: string): number {
  const m = COMMON.exec(text);
  if (m === null) return parseOther(text);
  const [year, month, day, hour, minute] = [m[1], m[3], m[4], m[5], m[6]].map(Number);
  const second = m[7] === undefined ? 0 : Number(m[7]);
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return NaN;
  const ms = Date.UTC(year, month - 1, day, hour, minute, second);
  // 31 February rolls over in Date.UTC; such a date is not a date.
  if (new Date(ms).getUTCDate() !== day) return NaN;
  const fraction = m[8] === undefined ? 0 : Math.floor(Number(`0${m[8]}`) * 1000);
  return ms + fraction - zoneOffsetMs(m[9]);
}

function zoneOffsetMs(zone: string | undefined): number {
  if (zone === undefined || zone === 'Z') return 0;
  const sign = zone[0] === '-' ? -1 : 1;
  const hours = Number(zone.slice(1, 3));
  const minutes = Number(zone.slice(4, 6));
  if (hours > 23 || minutes > 59) return NaN;
  return sign * (hours * 60 + minutes) * 60_000;
}

function parseOther(text: string): number {
  const iso = text.replace(' ', 'T');
  const zoned = /(Z|[+-]\d{2}:?\d{2})$/i.test(iso) ? iso : `${iso}Z`;
  return Date.parse(zoned);
}
