import { normalizeText } from '../../shell';

export const RENAME_MAX = 120;

export const collapseName = (text: string): string => text.replace(/\s+/g, ' ').trim();

/** The name to commit, or null when nothing changes (empty, or the same once collapsed). */
export function committedName(text: string, before: string): string | null {
  const name = collapseName(text).slice(0, RENAME_MAX);
  return name === '' || name === before ? null : name;
}

/** The refusal shown under a folder's field when a sibling already has the name. */
export function folderNameClash(name: string, siblings: readonly string[]): string | null {
  const wanted = normalizeText(name);
  return siblings.some((other) => normalizeText(other) === wanted) ? `A folder named “${name}” already exists.` : null;
}
