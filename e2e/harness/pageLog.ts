import { existsSync, readFileSync } from 'node:fs';

/**
 * The last whole line a desktop page logged through test_log, read as JSON; null while there is
 * none. The host opens the log before it writes, so a read can find it empty or a line half
 * written: only a line ended by its newline counts.
 */
export function lastLoggedJson<T>(log: string): T | null {
  if (!existsSync(log)) return null;
  const text = readFileSync(log, 'utf8');
  const end = text.lastIndexOf('\n');
  if (end < 0) return null;
  const line = text.slice(text.lastIndexOf('\n', end - 1) + 1, end).trim();
  return line === '' ? null : (JSON.parse(line) as T);
}
