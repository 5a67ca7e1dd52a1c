import type { PoiGroup, PoiGroupLike } from './groupPoiRows';
import type { PoiGroupBy } from './poiListLabels';

export const POI_TOOLBAR_HEIGHT = 32;
export const POI_CHIP_ROW_HEIGHT = 30;
/** More points than this outside folders earn the toolbar. */
export const POI_TOOLBAR_MIN_POINTS = 8;

/** What the site list draws of the points family. */
export interface PoiTreeModel {
  /** Every point, in list order. */
  tous: readonly { id: string }[];
  /** The groups of the unfiled points; empty folders are never asked for here. */
  groupes: readonly PoiGroup[];
  /** null: not grouped. */
  groupBy: Exclude<PoiGroupBy, 'none'> | null;
  /** Points passing the search and the chips (all of them without a filter). */
  readonly retenus: ReadonlySet<string>;
  /** Points passing the chips alone (all of them without chips). */
  readonly retenusPastilles: ReadonlySet<string>;
  lentille: boolean;
  pastilles: boolean;
  /** 0 without the toolbar. */
  hauteurOutils: number;
  aide: 'filtre' | 'types' | null;
}

export function showPoiToolbar(input: { outsideFolders: number; types: number; chips: boolean }): boolean {
  return input.outsideFolders > POI_TOOLBAR_MIN_POINTS || input.types > 0 || input.chips;
}

export function poiToolbarHeight(shown: boolean, chips: boolean): number {
  if (!shown) return 0;
  return POI_TOOLBAR_HEIGHT + (chips ? POI_CHIP_ROW_HEIGHT : 0);
}

export function poiHelpState(input: { chips: boolean; groups: readonly PoiGroupLike[]; groupBy: PoiGroupBy; types: number }): 'filtre' | 'types' | null {
  const holds = (group: PoiGroupLike): boolean => group.ids.length > 0 || (group.enfants ?? []).some(holds);
  if (input.chips && !input.groups.some(holds)) return 'filtre';
  if (input.groupBy === 'type' && input.types === 0) return 'types';
  return null;
}
