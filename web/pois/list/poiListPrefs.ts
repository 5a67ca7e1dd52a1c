import { POI_GROUP_BYS, POI_SORTS, type PoiGroupBy, type PoiSort } from './poiListLabels';

export interface PoiListPrefs {
  groupBy: PoiGroupBy;
  sort: PoiSort;
}

export const DEFAULT_POI_LIST_PREFS: PoiListPrefs = { groupBy: 'day', sort: 'newest' };

export const poiListPrefsKey = (projectId: string): string => `velmora.site.poi.${projectId}`;

// The site list never groups by folder: its folders are rows of their own.
const siteGroupBy = (groupBy: PoiGroupBy): PoiGroupBy => (groupBy === 'folder' ? 'day' : groupBy);

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function readPoiListPrefs(projectId: string): PoiListPrefs {
  let stored: unknown = null;
  try {
    stored = JSON.parse(storage()?.getItem(poiListPrefsKey(projectId)) ?? 'null');
  } catch {
    stored = null;
  }
  const record = typeof stored === 'object' && stored !== null ? (stored as Record<string, unknown>) : {};
  const groupBy = POI_GROUP_BYS.includes(record.groupBy as PoiGroupBy) ? (record.groupBy as PoiGroupBy) : DEFAULT_POI_LIST_PREFS.groupBy;
  const sort = POI_SORTS.includes(record.sort as PoiSort) ? (record.sort as PoiSort) : DEFAULT_POI_LIST_PREFS.sort;
  return { groupBy: siteGroupBy(groupBy), sort };
}

/** Stores the prefs and answers them as the site list keeps them. */
export function writePoiListPrefs(projectId: string, prefs: PoiListPrefs): PoiListPrefs {
  const kept = { groupBy: siteGroupBy(prefs.groupBy), sort: prefs.sort };
  try {
    storage()?.setItem(poiListPrefsKey(projectId), JSON.stringify(kept));
  } catch {
    // A full or refused storage keeps the choice for this session only.
  }
  return kept;
}
