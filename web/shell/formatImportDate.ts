const SHORT_DATE = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' });

/** "Mar 5, 2026"; text that is not a date comes back unchanged. */
export function formatImportDate(iso: string): string {
  // A bare day is a calendar date, not UTC midnight shifted into the local zone.
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
  const date = day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(Date.parse(iso));
  return Number.isNaN(date.getTime()) ? iso : SHORT_DATE.format(date);
}
