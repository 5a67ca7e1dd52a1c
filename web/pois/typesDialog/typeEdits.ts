import type { PoiType } from '../types/poiType';

export const CODE_FORM_TEXT = 'The code is 2 to 4 capital letters';
export const NAME_MISSING_TEXT = 'A type needs a name';
export const codeTakenText = (code: string) => `${code} is already used`;

const CODE_FORM = /^[A-Z]{2,4}$/;
export const collapseSpaces = (text: string) => text.replace(/\s+/g, ' ').trim();

/** Why a code cannot be given to a type (archived ones count), or null when it can. */
export function codeProblem(code: string, types: readonly PoiType[], ownId: string | null): string | null {
  if (!CODE_FORM.test(code)) return CODE_FORM_TEXT;
  if (types.some((t) => t.code === code && t.id !== ownId)) return codeTakenText(code);
  return null;
}

export const nameProblem = (label: string) => (collapseSpaces(label) === '' ? NAME_MISSING_TEXT : null);

/** The unarchived types in the dialog's order: by sort order, ties kept in list order. */
export const shownTypes = (types: readonly PoiType[]) => types.filter((t) => !t.archived).sort((a, b) => a.sortOrder - b.sortOrder);

/** Two neighbours swapped, the unarchived list numbered 1..n again. */
export function swapped(types: readonly PoiType[], id: string, step: -1 | 1): PoiType[] | null {
  const order = shownTypes(types);
  const at = order.findIndex((t) => t.id === id);
  const to = at + step;
  if (at < 0 || to < 0 || to >= order.length) return null;
  [order[at], order[to]] = [order[to], order[at]];
  const rank = new Map(order.map((t, i) => [t.id, i + 1]));
  return types.map((t) => (rank.has(t.id) ? { ...t, sortOrder: rank.get(t.id)! } : t));
}

/** The answer of a save merged into the copy: same id replaced, a new one appended. */
export function merged(types: readonly PoiType[], answers: readonly PoiType[]): PoiType[] {
  const byId = new Map(answers.map((t) => [t.id, t]));
  const kept = types.map((t) => byId.get(t.id) ?? t);
  const known = new Set(types.map((t) => t.id));
  return [...kept, ...answers.filter((t) => !known.has(t.id))];
}
