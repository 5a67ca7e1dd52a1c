import type { ParseKind } from '../nmea/parsedFields';

export const MONITOR_OUTCOME: Record<ParseKind, string> = {
  ok: 'OK',
  'checksum-error': 'Checksum',
  malformed: 'Malformed',
  unsupported: 'Unsupported',
};

const two = (n: number) => String(n).padStart(2, '0');

/** The receive time on a 24-hour clock, local time. */
export function clockText(atMs: number): string {
  const at = new Date(atMs);
  return `${two(at.getHours())}:${two(at.getMinutes())}:${two(at.getSeconds())}`;
}

export const monitorHeading = (count: number) =>
  count === 0 ? 'No messages received yet.' : `Last ${count} raw messages received (newest first), whether or not they parsed successfully.`;
