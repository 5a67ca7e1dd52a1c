import { compareNatural } from '../../shell';
import { diveLabel } from '../../dives';
import { POI_STATUS_ORDER, poiStatusLabels } from '../types/poiType';
import { poiDayTitle, type PoiDayRange } from './poiDays';
import { poiCatchAllTitles, type PoiGroupBy } from './poiListLabels';
import type { PoiListContext, PoiListRow } from './poiListRow';

export interface PoiGroup {
  cle: string;
  titre: string;
  ids: string[];
  /** How many of its points are hidden. */
  caches: number;
  /** 2 for a subfolder group. */
  niveau: number;
  couleur?: string;
  dossier?: string;
  enfants?: PoiGroup[];
}

/** What counting needs of a group. */
export interface PoiGroupLike {
  ids: readonly string[];
  enfants?: readonly PoiGroupLike[];
}

export interface PoiGroupOptions extends PoiDayRange {
  oldestFirst: boolean;
  withEmptyFolders: boolean;
}

interface Bucket {
  group: PoiGroup;
  rank: number;
}

function keyOf(row: PoiListRow, groupBy: Exclude<PoiGroupBy, 'none'>): string | null {
  switch (groupBy) {
    case 'day':
      return row.jour === null ? null : row.cleJour;
    case 'dive':
      return row.plongee?.id ?? null;
    case 'vehicle':
      return row.engin;
    case 'type':
      return row.typeId ?? null;
    case 'folder':
      return row.dossierId ?? null;
    case 'status':
      return row.poi.status;
  }
}

function describe(row: PoiListRow, groupBy: Exclude<PoiGroupBy, 'none'>, value: string, ctx: PoiListContext, options: PoiGroupOptions): Omit<Bucket, 'group'> & Partial<PoiGroup> {
  switch (groupBy) {
    case 'day':
      return { titre: poiDayTitle(row.jour!, options), rank: row.jour! };
    case 'dive':
      return { titre: diveLabel(row.plongee!), rank: row.plongee!.debutMs };
    case 'vehicle':
      return { titre: ctx.vehiclesById.get(value)?.name ?? value, rank: 0 };
    case 'type': {
      const type = ctx.typesById.get(value)!;
      return { titre: `${type.code} · ${type.label}`, couleur: type.color, rank: ctx.typeRank.get(value) ?? 0 };
    }
    case 'folder':
      return folderPart(value, ctx);
    case 'status':
      return { titre: poiStatusLabels[row.poi.status!], rank: POI_STATUS_ORDER.indexOf(row.poi.status!) };
  }
}

function folderPart(id: string, ctx: PoiListContext): Omit<Bucket, 'group'> & Partial<PoiGroup> {
  const folder = ctx.foldersById.get(id)!;
  const rank = ctx.orderedFolders.indexOf(folder);
  return { titre: folder.name, dossier: id, niveau: ctx.folderParent.get(id) ? 2 : 1, rank };
}

const emptyGroup = (cle: string, titre: string): PoiGroup => ({ cle, titre, ids: [], caches: 0, niveau: 1 });

function add(group: PoiGroup, row: PoiListRow) {
  group.ids.push(row.id);
  if (!row.poi.visible) group.caches += 1;
}

/** The rows in groups of the chosen kind, ranked, the catch-all last; rows keep their order inside a group. */
export function groupPoiRows(rows: readonly PoiListRow[], groupBy: PoiGroupBy, ctx: PoiListContext, options: PoiGroupOptions): PoiGroup[] {
  if (groupBy === 'none') {
    const all = emptyGroup('none', '');
    for (const row of rows) add(all, row);
    return [all];
  }
  const buckets = new Map<string, Bucket>();
  const catchAll = emptyGroup(`${groupBy}:`, poiCatchAllTitles[groupBy]);
  if (groupBy === 'folder' && options.withEmptyFolders) {
    for (const folder of ctx.orderedFolders) {
      const { rank, ...fields } = folderPart(folder.id, ctx);
      buckets.set(folder.id, { group: { ...emptyGroup(`folder:${folder.id}`, ''), ...fields }, rank });
    }
  }
  for (const row of rows) {
    const value = keyOf(row, groupBy);
    if (value === null) {
      add(catchAll, row);
      continue;
    }
    let bucket = buckets.get(value);
    if (!bucket) {
      const { rank, ...fields } = describe(row, groupBy, value, ctx, options);
      bucket = { group: { ...emptyGroup(`${groupBy}:${value}`, ''), ...fields }, rank };
      buckets.set(value, bucket);
    }
    add(bucket.group, row);
  }
  const descending = (groupBy === 'day' || groupBy === 'dive') && !options.oldestFirst;
  const ordered = [...buckets.values()].sort((a, b) =>
    groupBy === 'vehicle' ? compareNatural(a.group.titre, b.group.titre) : descending ? b.rank - a.rank : a.rank - b.rank,
  );
  let groups = ordered.map((bucket) => bucket.group);
  if (groupBy === 'folder') groups = nestFolders(groups, ctx, options.withEmptyFolders);
  else groups = groups.filter((group) => group.ids.length > 0);
  if (catchAll.ids.length > 0) groups.push(catchAll);
  return groups;
}

// Subfolder groups go under their parent's group, which stays while anything under it has points.
function nestFolders(groups: PoiGroup[], ctx: PoiListContext, keepEmpty: boolean): PoiGroup[] {
  const byFolder = new Map(groups.map((group) => [group.dossier!, group]));
  const top: PoiGroup[] = [];
  for (const group of groups) {
    const parentId = ctx.folderParent.get(group.dossier!) ?? null;
    let parent = parentId === null ? undefined : byFolder.get(parentId);
    if (parentId !== null && !parent) {
      const { rank: _rank, ...fields } = folderPart(parentId, ctx);
      parent = { ...emptyGroup(`folder:${parentId}`, ''), ...fields };
      byFolder.set(parentId, parent);
      top.push(parent);
    }
    if (parent) (parent.enfants ??= []).push(group);
    else if (!top.includes(group)) top.push(group);
  }
  const order = new Map(ctx.orderedFolders.map((f, i) => [f.id, i]));
  top.sort((a, b) => (order.get(a.dossier!) ?? 0) - (order.get(b.dossier!) ?? 0));
  if (keepEmpty) return top;
  const prune = (list: PoiGroup[]): PoiGroup[] =>
    list.flatMap((group) => {
      const enfants = group.enfants ? prune(group.enfants) : undefined;
      const kept = enfants && enfants.length > 0 ? { ...group, enfants } : { ...group, enfants: undefined };
      if (kept.enfants === undefined) delete kept.enfants;
      return group.ids.length > 0 || (enfants?.length ?? 0) > 0 ? [kept] : [];
    });
  return prune(top);
}

/** A group's points and those of its subgroups. */
export function groupCountWithChildren(group: PoiGroupLike): number {
  return group.ids.length + (group.enfants ?? []).reduce((n, child) => n + groupCountWithChildren(child), 0);
}

/** Counts show beside the groups only when at least two of them hold points. */
export function groupCountsShown(groups: readonly PoiGroupLike[]): boolean {
  return groups.filter((group) => groupCountWithChildren(group) > 0).length >= 2;
}
