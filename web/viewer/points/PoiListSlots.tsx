import { useCallback, useMemo, type ReactNode } from 'react';
import {
  allTagsOf,
  buildPoiListContext,
  exportGroupsOf,
  PoiBulkBar,
  PoiListToolbar,
  sortPoiTypes,
  type Poi,
  type PoiListApi,
  type PoiVehicle,
} from '../../pois';
import type { PoiController } from './usePoiController';

export interface PoiListSlotsInputs {
  controller: PoiController;
  pois: readonly Poi[];
  vehicles: readonly PoiVehicle[];
  clustering: { on: boolean; onChange: (on: boolean) => void };
}

type ShownNotice = { texte: string; onUndo?: () => void } | null;

const UNFILED_TITLE = 'Points of interest';
const NO_POIS: readonly Poi[] = [];
const NO_TAGS: readonly string[] = [];

/** The site list's point toolbar and bar of chosen points, drawn in the slots the list keeps for them. */
export function usePoiListSlots({ controller, pois, vehicles, clustering }: PoiListSlotsInputs) {
  const { listProps, folders, types, choice, setChoice } = controller;
  const toolbar = useCallback(
    // The list keeps the strip's row at no height while the points need no toolbar.
    ({ liste }: { liste: PoiListApi }): ReactNode =>
      (liste.arbre?.hauteurOutils ?? 0) > 0 && (
        <PoiListToolbar
          liste={liste}
          onNewFolder={(name) => void listProps.onFolderCreate(name, null, [])}
          onEditTypes={listProps.onEditPoiTypes}
          onExport={(ids, format, groups) => void listProps.onPoisExport(ids, format, groups)}
          clustering={clustering}
        />
      ),
    [listProps, clustering],
  );

  // Nothing is worked out per keystroke while fewer than two points are chosen.
  const chosen = useMemo(() => (choice.size >= 2 ? pois.filter((p) => choice.has(p.id)) : NO_POIS), [choice, pois]);
  const several = chosen.length >= 2;
  const allTags = useMemo(() => (several ? allTagsOf(pois) : NO_TAGS), [several, pois]);
  const ctx = useMemo(() => buildPoiListContext({ plongees: [], types, folders, vehicles }), [types, folders, vehicles]);
  const sortedTypes = useMemo(() => sortPoiTypes(types), [types]);
  const bar = useCallback(
    (notice: ShownNotice): ReactNode => (
      <PoiBulkBar
        chosen={chosen}
        types={sortedTypes}
        folders={folders}
        allTags={allTags}
        notice={notice}
        onClear={() => setChoice([])}
        onChange={(ids, change) => void listProps.onPoisChange(ids, change)}
        onFolderCreate={(name, ids) => void listProps.onFolderCreate(name, null, ids)}
        onEditTypes={listProps.onEditPoiTypes}
        onFrame={listProps.onPoisFrame}
        onExport={(ids, format) => {
          const byId = new Map(pois.map((p) => [p.id, p]));
          void listProps.onPoisExport(ids, format, exportGroupsOf(ids, byId, ctx, [{ titre: UNFILED_TITLE, ids, enfants: [] }]));
        }}
        onDelete={listProps.onPoisDelete}
      />
    ),
    [chosen, sortedTypes, folders, allTags, setChoice, listProps, pois, ctx],
  );
  return { outilsPois: toolbar, lotPois: bar };
}
