// The words of the list's menus and catch-all groups.

export type PoiGroupBy = 'day' | 'dive' | 'vehicle' | 'type' | 'folder' | 'status' | 'none';
export type PoiSort = 'newest' | 'oldest' | 'name' | 'depth';

export const POI_GROUP_BYS: readonly PoiGroupBy[] = ['day', 'dive', 'vehicle', 'type', 'folder', 'status', 'none'];
/** The site list shows folders as its own rows. */
export const SITE_POI_GROUP_BYS: readonly PoiGroupBy[] = ['day', 'dive', 'vehicle', 'type', 'status', 'none'];
export const POI_SORTS: readonly PoiSort[] = ['newest', 'oldest', 'name', 'depth'];

export const poiGroupByLabels: Readonly<Record<PoiGroupBy, string>> = {
  day: 'Day',
  dive: 'Dive',
  vehicle: 'Vehicle',
  type: 'Type',
  folder: 'Folder',
  status: 'Status',
  none: 'None',
};

export const poiSortLabels: Readonly<Record<PoiSort, string>> = {
  newest: 'Newest first',
  oldest: 'Oldest first',
  name: 'Name',
  depth: 'Depth',
};

export const poiCatchAllTitles: Readonly<Record<Exclude<PoiGroupBy, 'none'>, string>> = {
  day: 'No date',
  dive: 'Not in a dive',
  vehicle: 'Unknown vehicle',
  type: 'No type',
  folder: 'Not filed',
  status: 'No status',
};

/** The grouping menu's button: "By day", "No grouping". */
export function groupByButtonText(groupBy: PoiGroupBy): string {
  return groupBy === 'none' ? 'No grouping' : `By ${poiGroupByLabels[groupBy].toLowerCase()}`;
}

/** "1 point", "3 points". */
export const pointsPhrase = (n: number): string => `${n} ${n === 1 ? 'point' : 'points'}`;
