export const SEPARATOR = { separator: true } as const;
export type Separated<T> = T | typeof SEPARATOR;

const isSeparator = <T,>(entry: Separated<T>): entry is typeof SEPARATOR =>
  typeof entry === 'object' && entry !== null && (entry as { separator?: unknown }).separator === true;

/** Drops separators that would lead, trail or stand next to another, once conditions have removed entries. */
export function tidySeparators<T>(entries: readonly (Separated<T> | null | false | undefined)[]): Separated<T>[] {
  const out: Separated<T>[] = [];
  for (const entry of entries) {
    if (entry === null || entry === false || entry === undefined) continue;
    if (isSeparator(entry) && (out.length === 0 || isSeparator(out[out.length - 1]))) continue;
    out.push(entry);
  }
  while (out.length > 0 && isSeparator(out[out.length - 1])) out.pop();
  return out;
}
