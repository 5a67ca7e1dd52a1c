/** "<m:ss>" to the nearest second, minutes not wrapped into hours: 6 h reads "360:00". */
export function formatMinutesSeconds(ms: number): string {
  const total = Math.max(0, Math.round(ms / 1000));
  return `${Math.floor(total / 60)}:${String(total % 60).padStart(2, '0')}`;
}
