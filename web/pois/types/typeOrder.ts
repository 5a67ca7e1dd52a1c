import { compareNatural } from '../../shell';
import type { PoiType } from './poiType';

type Ordered = Pick<PoiType, 'id' | 'code' | 'sortOrder' | 'archived'>;

/** Unarchived first, then sort order, then code. */
export function sortPoiTypes<T extends Ordered>(types: readonly T[]): T[] {
  return [...types].sort(
    (a, b) => Number(a.archived) - Number(b.archived) || a.sortOrder - b.sortOrder || compareNatural(a.code, b.code),
  );
}

/** The type on digit key d (1–9): the d-th unarchived type in `sortPoiTypes` order. */
export function typeForKey<T extends Ordered>(types: readonly T[], d: number): T | null {
  if (!Number.isInteger(d) || d < 1 || d > 9) return null;
  return sortPoiTypes(types).filter((t) => !t.archived)[d - 1] ?? null;
}

/** The key shown beside each unarchived type in the dialog and the pickers: by sort order alone. */
export function poiTypeKeys(types: readonly Ordered[]): Map<string, number> {
  const unarchived = types.filter((t) => !t.archived);
  // A stable sort keeps the list order between equal sort orders.
  const bySortOrder = [...unarchived].sort((a, b) => a.sortOrder - b.sortOrder);
  return new Map(bySortOrder.slice(0, 9).map((t, i) => [t.id, i + 1]));
}
