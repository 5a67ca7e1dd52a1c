import { normalizeText } from '../../shell';
import type { Poi, PoiChange } from '../store/poiRecord';
import { changedTags } from '../store/poiTags';
import { poiStatusLabels } from '../types/poiType';
import { pointsPhrase } from './poiListLabels';

/** The point with a bulk change applied, as the store writes it. */
export function applyPoiChange(poi: Poi, change: PoiChange): Poi {
  const next: Poi = { ...poi };
  if (change.folderId !== undefined) next.folderId = change.folderId;
  if (change.typeId !== undefined) next.typeId = change.typeId;
  if (change.status !== undefined) next.status = change.status;
  if (change.visible !== undefined) next.visible = change.visible;
  if ((change.addTags?.length ?? 0) > 0 || (change.removeTags?.length ?? 0) > 0) {
    next.tags = changedTags(poi.tags, change.addTags ?? [], change.removeTags ?? []);
  }
  return next;
}

/** The fields a bulk change or its undo touches, taken back from an earlier copy of the point. */
export function restorePoiFields(poi: Poi, before: Poi): Poi {
  return { ...poi, folderId: before.folderId, typeId: before.typeId, status: before.status, visible: before.visible, tags: before.tags, name: before.name };
}

export interface ChangeTextContext {
  foldersById: ReadonlyMap<string, { name: string }>;
  typesById: ReadonlyMap<string, { label: string }>;
}

const quoted = (tags: readonly string[]) => tags.map((tag) => `“${tag}”`).join(', ');

/** The notice after a bulk change of n points. */
export function poiChangeText(n: number, change: PoiChange, ctx: ChangeTextContext): string {
  const points = pointsPhrase(n);
  const added = change.addTags ?? [];
  const removed = change.removeTags ?? [];
  const parts = [
    change.folderId !== undefined,
    change.typeId !== undefined,
    change.status !== undefined,
    change.visible !== undefined,
    added.length > 0,
    removed.length > 0,
  ].filter(Boolean).length;
  if (parts !== 1) return `Changed ${points}`;
  if (change.folderId !== undefined) {
    if (change.folderId === null) return `Moved ${points} to Not filed`;
    return `Moved ${points} to ${ctx.foldersById.get(change.folderId)?.name ?? 'a folder'}`;
  }
  if (change.typeId !== undefined) {
    if (change.typeId === null) return `Cleared the type of ${points}`;
    return `Set ${points} to ${ctx.typesById.get(change.typeId)?.label ?? 'a type'}`;
  }
  if (change.status !== undefined) {
    if (change.status === null) return `Cleared the status of ${points}`;
    return `Marked ${points} ${poiStatusLabels[change.status]}`;
  }
  if (change.visible !== undefined) return `${change.visible ? 'Showed' : 'Hid'} ${points}`;
  if (added.length > 0) return `Tagged ${points} ${quoted(added)}`;
  return `Removed ${quoted(removed)} from ${points}`;
}

export interface PoiChangeGroup {
  ids: string[];
  change: PoiChange;
}

const collapsed = (text: string) => text.replace(/\s+/g, ' ').trim();

/** What undoes a change, per point as it was before it; points needing the same undo share one group. */
export function reversePoiChanges(before: readonly Poi[], change: PoiChange): PoiChangeGroup[] {
  const groups = new Map<string, PoiChangeGroup>();
  for (const poi of before) {
    const reverse: PoiChange = {};
    if (change.folderId !== undefined) reverse.folderId = poi.folderId;
    if (change.typeId !== undefined) reverse.typeId = poi.typeId;
    if (change.status !== undefined) reverse.status = poi.status;
    if (change.visible !== undefined) reverse.visible = poi.visible;
    const had = new Set(poi.tags.map(normalizeText));
    // A tag the point already had stays after the undo.
    const toRemove = (change.addTags ?? []).map(collapsed).filter((tag) => tag !== '' && !had.has(normalizeText(tag)));
    const removed = new Set((change.removeTags ?? []).map(normalizeText));
    const toAdd = poi.tags.filter((tag) => removed.has(normalizeText(tag)));
    if (toRemove.length > 0) reverse.removeTags = toRemove;
    if (toAdd.length > 0) reverse.addTags = toAdd;
    const key = JSON.stringify([reverse.folderId, reverse.typeId, reverse.status, reverse.visible, reverse.addTags, reverse.removeTags]);
    const group = groups.get(key);
    if (group) group.ids.push(poi.id);
    else groups.set(key, { ids: [poi.id], change: reverse });
  }
  return [...groups.values()];
}
