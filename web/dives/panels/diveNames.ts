// Names and small texts of the record panels.

const NUMBERED_DIVE = /dive\s+0*(\d+)\b/i;
const WORDS = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten'];
const two = (n: number) => String(n).padStart(2, '0');

/** The next free "Dive NN" after the numbered dives and past the count of names in use. */
export function defaultDiveName(tracks: readonly { name: string }[], pendingNames: readonly string[]): string {
  const names = new Set<string>();
  for (const name of [...tracks.map((t) => t.name), ...pendingNames]) {
    const trimmed = name.trim();
    if (trimmed) names.add(trimmed);
  }
  let highest = 0;
  for (const name of names) {
    const match = NUMBERED_DIVE.exec(name);
    if (match) highest = Math.max(highest, Number(match[1]));
  }
  return `Dive ${two(Math.max(highest, names.size) + 1)}`;
}

/** "Dive YYYY-MM-DD HH:MM" in local time. */
export function timestampDiveName(date: Date): string {
  return `Dive ${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} ${two(date.getHours())}:${two(date.getMinutes())}`;
}

export function earliestTime(values: readonly (number | null | undefined)[]): number | null {
  let earliest: number | null = null;
  for (const value of values) {
    if (typeof value === 'number' && Number.isFinite(value) && (earliest === null || value < earliest)) earliest = value;
  }
  return earliest;
}

/** Zero to ten in words, digits above. */
export function countWord(n: number): string {
  return Number.isInteger(n) && n >= 0 && n < WORDS.length ? WORDS[n] : String(n);
}

export const groupedCount = (n: number): string => n.toLocaleString('en-US');

export const pointCount = (n: number): string => `${groupedCount(n)} ${n === 1 ? 'pt' : 'pts'}`;
