import type { PoiDive, PoiListRow } from './poiListRow';
import { localMidnight } from './poiListRow';

export const DAY_MS = 86_400_000;
/** Over a longer span, days read with their year rather than a day number. */
export const LONG_SPAN_DAYS = 60;

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export interface PoiDayRange {
  firstDay: number | null;
  long: boolean;
}

export function poiDayRange(rows: readonly Pick<PoiListRow, 'jour'>[], dives: readonly Pick<PoiDive, 'debutMs'>[]): PoiDayRange {
  let first = Infinity;
  let last = -Infinity;
  const take = (day: number) => {
    if (day < first) first = day;
    if (day > last) last = day;
  };
  for (const row of rows) if (row.jour !== null) take(row.jour);
  for (const dive of dives) if (Number.isFinite(dive.debutMs)) take(localMidnight(dive.debutMs));
  if (first === Infinity) return { firstDay: null, long: false };
  // Whole days apart, so a daylight-saving change in between counts for nothing.
  return { firstDay: first, long: Math.round((last - first) / DAY_MS) > LONG_SPAN_DAYS };
}

/** "Thu 5 Mar" in local time. */
export function dayMonthWeekday(ms: number): string {
  const d = new Date(ms);
  return `${WEEKDAYS[d.getDay()]} ${d.getDate()} ${MONTHS[d.getMonth()]}`;
}

/** "Day 3 · Thu 5 Mar"; "Thu 5 Mar 2026" over a long span; the bare day when no first day is known. */
export function poiDayTitle(jour: number, range: PoiDayRange): string {
  const bare = dayMonthWeekday(jour);
  if (range.firstDay === null) return bare;
  if (range.long) return `${bare} ${new Date(jour).getFullYear()}`;
  const n = Math.round((jour - range.firstDay) / DAY_MS) + 1;
  return `Day ${n} · ${bare}`;
}

/** "5 Mar 14:07" in local time. */
export function dayMonthTime(ms: number): string {
  const d = new Date(ms);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${d.getDate()} ${MONTHS[d.getMonth()]} ${two(d.getHours())}:${two(d.getMinutes())}`;
}
