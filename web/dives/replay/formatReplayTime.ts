/** "<m:ss>" to the nearest second, minutes not wrapped into hours: 6 h reads "360:00". */
export function formatMinutesSeconds(ms: number): string {
  const total = Math.max(0, Math.round(ms / 1000));
  return `${Math.floor(total / 60)}:${String(total % 60).padStart(2, '0')}`;
}

const two = (n: number) => String(n).padStart(2, '0');

/** Local wall-clock time of an epoch ms. */
export function formatClock(ms: number, seconds = true): string {
  const d = new Date(ms);
  if (Number.isNaN(d.getTime())) return seconds ? '--:--:--' : '--:--';
  const hm = `${two(d.getHours())}:${two(d.getMinutes())}`;
  return seconds ? `${hm}:${two(d.getSeconds())}` : hm;
}
