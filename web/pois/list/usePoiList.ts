import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { SiteFolder } from '../../site/folders/index';
import type { Poi } from '../store/poiRecord';
import { allTagsOf } from '../store/poiTags';
import type { PoiType } from '../types/poiType';
import { sortPoiTypes } from '../types/typeOrder';
import { groupPoiRows } from './groupPoiRows';
import { poiDayRange } from './poiDays';
import { readPoiListPrefs, writePoiListPrefs, type PoiListPrefs } from './poiListPrefs';
import { buildPoiListContext, readPoiRows, type PoiDive, type PoiListRow, type PoiVehicle } from './poiListRow';
import { poiHelpState, poiToolbarHeight, showPoiToolbar, type PoiTreeModel } from './poiTreeModel';
import { EMPTY_POI_CHIPS, filterPoiRows, hasPoiChips, poiFilterActive, sortPoiRowsAgain, type PoiFilter, type SortedPoiRows } from './sortFilter';

export const POI_FILTER_HANDOFF_MS = 120;

export type PoiChips = Omit<PoiFilter, 'text'>;

export interface PoiListInputs {
  projet: string;
  pois: readonly Poi[];
  plongees: readonly PoiDive[];
  types: readonly PoiType[];
  vehicles: readonly PoiVehicle[];
  folders: readonly SiteFolder[];
  /** The site list's search text. */
  recherche: string;
  /** The site's filing map: "<kind>:<id>" → folder id. */
  range: ReadonlyMap<string, string>;
  /** The retained points for the 3D view; null when nothing filters. */
  onPoiFilter?: (ids: ReadonlySet<string> | null) => void;
}

const NO_ROWS: readonly PoiListRow[] = [];

function sameSet(a: ReadonlySet<string> | null, b: ReadonlySet<string> | null): boolean {
  if (a === null || b === null) return a === b;
  if (a.size !== b.size) return false;
  for (const id of a) if (!b.has(id)) return false;
  return true;
}

/** A value worked out the first time it is read. */
function lazy<T>(make: () => T): () => T {
  let made = false;
  let value: T;
  return () => {
    if (!made) {
      value = make();
      made = true;
    }
    return value;
  };
}

/** The points' ids, the same array while an edit changes no point's id (a comment, a move). */
function useSameIds(pois: readonly Poi[]): readonly string[] {
  const last = useRef<readonly string[]>([]);
  return useMemo(() => {
    const before = last.current;
    if (before.length === pois.length && pois.every((poi, i) => poi.id === before[i])) return before;
    return (last.current = pois.map((poi) => poi.id));
  }, [pois]);
}

/** The site list's model of the points: rows, prefs, chips, groups, the tree model and the 3D hand-off. */
export function usePoiList(inputs: PoiListInputs) {
  const { projet, pois, plongees, types, vehicles, folders, recherche, range } = inputs;

  // Per project: its own prefs, and no chips.
  const [forProject, setForProject] = useState(projet);
  const [vue, setVueState] = useState<PoiListPrefs>(() => readPoiListPrefs(projet));
  const [pastilles, setPastilles] = useState<PoiChips>(EMPTY_POI_CHIPS);
  if (forProject !== projet) {
    setForProject(projet);
    setVueState(readPoiListPrefs(projet));
    setPastilles(EMPTY_POI_CHIPS);
  }
  const setVue = useCallback((prefs: PoiListPrefs) => setVueState(writePoiListPrefs(projet, prefs)), [projet]);

  const ctx = useMemo(() => buildPoiListContext({ plongees, types, folders, vehicles }), [plongees, types, folders, vehicles]);
  const luDe = useMemo(() => readPoiRows(pois, ctx), [pois, ctx]);
  const poisById = useMemo(() => new Map(pois.map((poi) => [poi.id, poi])), [pois]);
  const lastSorted = useRef<SortedPoiRows | null>(null);
  const sorted = useMemo(() => (lastSorted.current = sortPoiRowsAgain(lastSorted.current, luDe.rows, vue.sort, luDe.byId)).sorted, [luDe, vue.sort]);
  const filter = useMemo<PoiFilter>(() => ({ text: recherche, ...pastilles }), [recherche, pastilles]);
  const lentille = poiFilterActive(filter);
  const chips = hasPoiChips(pastilles);
  const filtered = useMemo(() => filterPoiRows(sorted, filter), [sorted, filter]);
  const shown = filtered ?? sorted;
  // Worked out once per filing, not once per keystroke.
  const ids = useSameIds(pois);
  const filed = useMemo(() => new Set(ids.filter((id) => range.has(`poi:${id}`))), [ids, range]);
  const unfiled = useMemo(() => shown.filter((row) => !filed.has(row.id)), [shown, filed]);
  const dayRange = useMemo(() => poiDayRange(luDe.rows, plongees), [luDe, plongees]);
  const groupes = useMemo(
    () => groupPoiRows(unfiled, vue.groupBy, ctx, { ...dayRange, oldestFirst: vue.sort === 'oldest', withEmptyFolders: false }),
    [unfiled, vue.groupBy, vue.sort, ctx, dayRange],
  );
  const outsideFolders = pois.length - filed.size;
  const sortedTypes = useMemo(() => sortPoiTypes(types), [types]);
  const tags = useMemo(() => lazy(() => allTagsOf(pois)), [pois]);

  const arbre = useMemo<PoiTreeModel | null>(() => {
    if (pois.length === 0) return null;
    const all = lazy(() => new Set(sorted.map((row) => row.id)));
    const retained = lazy(() => (filtered ? new Set(filtered.map((row) => row.id)) : all()));
    const byChips = lazy(() => (chips ? new Set((filterPoiRows(sorted, { text: '', ...pastilles }) ?? sorted).map((row) => row.id)) : all()));
    return {
      tous: sorted,
      groupes,
      groupBy: vue.groupBy === 'none' ? null : vue.groupBy,
      get retenus() {
        return retained();
      },
      get retenusPastilles() {
        return byChips();
      },
      lentille,
      pastilles: chips,
      hauteurOutils: poiToolbarHeight(showPoiToolbar({ outsideFolders, types: types.length, chips }), chips),
      aide: poiHelpState({ chips, groups: groupes, groupBy: vue.groupBy, types: types.length }),
    };
  }, [pois.length, sorted, filtered, groupes, vue.groupBy, lentille, chips, pastilles, outsideFolders, types.length]);

  const tousRetenus = useMemo(() => shown.map((row) => row.id), [shown]);

  // The 3D view follows the filter a moment after the last change, and only when its set changes.
  const onPoiFilter = useRef(inputs.onPoiFilter);
  onPoiFilter.current = inputs.onPoiFilter;
  const lastSent = useRef<{ set: ReadonlySet<string> | null } | null>(null);
  const handOff = lentille ? (filtered ?? NO_ROWS) : null;
  useEffect(() => {
    if (handOff === null && lastSent.current === null) return undefined;
    const timer = setTimeout(() => {
      const set = handOff === null ? null : new Set(handOff.map((row) => row.id));
      if (lastSent.current !== null && sameSet(lastSent.current.set, set)) return;
      lastSent.current = { set };
      onPoiFilter.current?.(set);
    }, POI_FILTER_HANDOFF_MS);
    return () => clearTimeout(timer);
  }, [handOff]);

  return {
    ctx,
    poisById,
    luDe,
    vue,
    setVue,
    pastilles,
    setPastilles,
    lentille,
    aReviser: luDe.toReview,
    get etiquettes() {
      return tags();
    },
    types: sortedTypes,
    vehicles,
    groupes,
    arbre,
    tousRetenus,
  };
}

export type PoiListApi = ReturnType<typeof usePoiList>;
