import type { PoiGroup } from '../list/groupPoiRows';
import type { PoiListContext } from '../list/poiListRow';
import type { Poi } from '../store/poiRecord';
import type { PoiExportGroup } from './poiKml';

const UNTITLED_GROUP = 'Points of interest';

/** The exported points' groups: one per folder in display order, then the unfiled ones as the list groups them. */
export function exportGroupsOf(
  ids: readonly string[],
  poisById: ReadonlyMap<string, Pick<Poi, 'id' | 'folderId'>>,
  ctx: Pick<PoiListContext, 'orderedFolders' | 'folderPaths'>,
  listGroups: readonly Pick<PoiGroup, 'titre' | 'ids' | 'enfants'>[],
): PoiExportGroup[] {
  const inFolder = new Map<string, string[]>();
  const unfiled = new Set<string>();
  for (const id of ids) {
    const folderId = poisById.get(id)?.folderId ?? null;
    if (folderId !== null && ctx.folderPaths.has(folderId)) inFolder.set(folderId, [...(inFolder.get(folderId) ?? []), id]);
    else if (poisById.has(id)) unfiled.add(id);
  }
  const out: PoiExportGroup[] = [];
  for (const folder of ctx.orderedFolders) {
    const members = inFolder.get(folder.id);
    if (members) out.push({ title: ctx.folderPaths.get(folder.id)!, ids: members });
  }
  const walk = (groups: readonly Pick<PoiGroup, 'titre' | 'ids' | 'enfants'>[]) => {
    for (const group of groups) {
      const members = group.ids.filter((id) => unfiled.has(id));
      if (members.length > 0) out.push({ title: group.titre || UNTITLED_GROUP, ids: members });
      if (group.enfants) walk(group.enfants);
    }
  };
  walk(listGroups);
  return out;
}
