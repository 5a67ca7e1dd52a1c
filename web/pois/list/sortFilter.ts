import { compareNatural, normalizeText } from '../../shell';
import type { PoiStatusKey } from '../types/poiType';
import type { PoiSort } from './poiListLabels';
import type { PoiListRow } from './poiListRow';

export interface PoiFilter {
  text: string;
  /** "" stands for no type. */
  typeIds: readonly string[];
  statuses: readonly PoiStatusKey[];
  tags: readonly string[];
  /** "" stands for no vehicle. */
  vehicleIds: readonly string[];
}

export const EMPTY_POI_CHIPS: Omit<PoiFilter, 'text'> = { typeIds: [], statuses: [], tags: [], vehicleIds: [] };

export function searchWordsOf(text: string): string[] {
  return normalizeText(text).split(' ').filter((word) => word !== '');
}

export function hasPoiChips(filter: Omit<PoiFilter, 'text'>): boolean {
  return filter.typeIds.length > 0 || filter.statuses.length > 0 || filter.tags.length > 0 || filter.vehicleIds.length > 0;
}

export function poiFilterActive(filter: PoiFilter): boolean {
  return searchWordsOf(filter.text).length > 0 || hasPoiChips(filter);
}

const byId = (a: PoiListRow, b: PoiListRow) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
const newest = (a: PoiListRow, b: PoiListRow) => b.ms - a.ms || byId(a, b);

const ORDERS: Readonly<Record<PoiSort, (a: PoiListRow, b: PoiListRow) => number>> = {
  newest,
  oldest: (a, b) => a.ms - b.ms || byId(a, b),
  name: (a, b) => compareNatural(a.poi.name, b.poi.name) || newest(a, b),
  depth: (a, b) => a.profondeur - b.profondeur || newest(a, b),
};

export function sortPoiRows(rows: readonly PoiListRow[], sort: PoiSort): PoiListRow[] {
  return [...rows].sort(ORDERS[sort] ?? newest);
}

export interface SortedPoiRows {
  rows: readonly PoiListRow[];
  sort: PoiSort;
  sorted: PoiListRow[];
}

/**
 * sortPoiRows, reusing the last order when no row's sort keys moved (a comment typed, a colour
 * set): the orders are total, so the same keys give the same order, and ten thousand rows are not
 * sorted again at every keystroke.
 */
export function sortPoiRowsAgain(last: SortedPoiRows | null, rows: readonly PoiListRow[], sort: PoiSort, byId: ReadonlyMap<string, PoiListRow>): SortedPoiRows {
  if (last && last.sort === sort && last.rows.length === rows.length && sameSortKeys(last.rows, rows)) {
    return { rows, sort, sorted: last.sorted.map((row) => byId.get(row.id)!) };
  }
  return { rows, sort, sorted: sortPoiRows(rows, sort) };
}

function sameSortKeys(a: readonly PoiListRow[], b: readonly PoiListRow[]): boolean {
  for (let i = 0; i < a.length; i += 1) {
    const x = a[i];
    const y = b[i];
    if (x === y) continue;
    if (x.id !== y.id || x.ms !== y.ms || x.profondeur !== y.profondeur || x.poi.name !== y.poi.name) return false;
  }
  return true;
}

/** The rows passing every non-empty chip list and holding every search word; null when nothing filters. */
export function filterPoiRows(rows: readonly PoiListRow[], filter: PoiFilter): PoiListRow[] | null {
  const words = searchWordsOf(filter.text);
  if (words.length === 0 && !hasPoiChips(filter)) return null;
  const types = filter.typeIds.length > 0 ? new Set(filter.typeIds) : null;
  const statuses = filter.statuses.length > 0 ? new Set<string>(filter.statuses) : null;
  const vehicles = filter.vehicleIds.length > 0 ? new Set(filter.vehicleIds) : null;
  const tags = filter.tags.length > 0 ? new Set(filter.tags.map(normalizeText)) : null;
  return rows.filter((row) => {
    if (types && !types.has(row.typeId ?? '')) return false;
    if (statuses && !statuses.has(row.poi.status ?? 'none')) return false;
    if (vehicles && !vehicles.has(row.engin ?? '')) return false;
    if (tags && !row.poi.tags.some((tag) => tags.has(normalizeText(tag)))) return false;
    for (const word of words) if (!row.botte.includes(word)) return false;
    return true;
  });
}
