import { dbUpdateSiteFolderOrder, dbUpdateSiteFolderParent, getDatabase } from '../../data';
import { applySitePlacementsOn, fileSiteItemsOn, type DiveOptions } from './filingService';
import { effectiveParents } from './folderRecord';
import { orderSiteFolders } from './folderOrder';
import { deleteFolderTreeOn, readProjectFolders, restoreSiteFolder } from './folderService';
import { planUngroup, snapshotFolderTree } from './folderTree';
import { backPlaceParent } from './placement';
import type { SiteRef } from './siteRef';
import type { FolderSnapshot, SiteFilingMap, SiteFolder } from './types';

/** Dissolves the folder into its parent: its subfolders and members take its place. */
export async function ungroupSiteFolder(
  projectId: string,
  folderId: string,
  filing: SiteFilingMap,
  { dives = [] }: DiveOptions = {},
): Promise<FolderSnapshot> {
  return (await getDatabase()).transaction(async (db) => {
    const folders = orderSiteFolders(await readProjectFolders(projectId, db));
    const snapshot = snapshotFolderTree(folderId, folders, filing);
    if (snapshot.folders.length === 0) return snapshot;
    const plan = planUngroup(folderId, folders, filing);
    for (const sub of plan.subfolders) await dbUpdateSiteFolderParent(sub.id, sub.parentId, sub.sortOrder, db);
    for (const entry of plan.renumbering) await dbUpdateSiteFolderOrder(entry.id, entry.sortOrder, db);
    const byFolder = new Map<string | null, SiteRef[]>();
    for (const { ref, folderId: target } of plan.members) byFolder.set(target, [...(byFolder.get(target) ?? []), ref]);
    for (const [target, refs] of byFolder) await fileSiteItemsOn(db, projectId, refs, target, dives);
    await deleteFolderTreeOn(db, projectId, folderId);
    return snapshot;
  });
}

// Parents first: each round takes the folders whose parent is not waiting to be restored.
function parentsFirst(folders: readonly SiteFolder[]): SiteFolder[] {
  const out: SiteFolder[] = [];
  let left = [...folders];
  while (left.length > 0) {
    const ids = new Set(left.map((folder) => folder.id));
    const ready = left.filter((f) => f.parentId === null || f.parentId === f.id || !ids.has(f.parentId));
    const round = ready.length > 0 ? ready : left;
    out.push(...round);
    left = left.filter((folder) => !round.includes(folder));
  }
  return out;
}

/** Puts a deleted or ungrouped tree back, never deeper than two levels. */
export async function restoreFolderSnapshot(
  projectId: string,
  snapshot: FolderSnapshot,
  { dives = [] }: DiveOptions = {},
): Promise<void> {
  await (await getDatabase()).transaction(async (db) => {
    const now = new Map((await readProjectFolders(projectId, db)).map((folder) => [folder.id, folder]));
    for (const folder of parentsFirst(snapshot.folders)) {
      const parentsNow = effectiveParents([...now.values()]);
      const hasSubfolders =
        snapshot.folders.some((other) => other.id !== folder.id && other.parentId === folder.id) ||
        [...parentsNow.values()].includes(folder.id);
      const parent = folder.parentId !== null && folder.parentId !== folder.id ? now.get(folder.parentId) : undefined;
      // The parent may have been nested elsewhere since: a third level is never written.
      const keep = parent !== undefined && parentsNow.get(parent.id) === null && !hasSubfolders;
      const parentId = keep ? parent.id : null;
      if (now.has(folder.id)) {
        await dbUpdateSiteFolderParent(folder.id, parentId, folder.sortOrder, db);
        now.set(folder.id, { ...now.get(folder.id)!, parentId, sortOrder: folder.sortOrder });
      } else {
        now.set(folder.id, await restoreSiteFolder({ ...folder, projectId, parentId }, db));
      }
    }
    await applySitePlacementsOn(db, projectId, snapshot.members, dives);
  });
}

/** Puts a folder back at a parent and sort order it had; a third level is never written. Nothing when it is gone. */
export async function putSiteFolderBack(projectId: string, folderId: string, parentId: string | null, sortOrder: number): Promise<void> {
  await (await getDatabase()).transaction(async (db) => {
    const folders = await readProjectFolders(projectId, db);
    if (!folders.some((folder) => folder.id === folderId)) return;
    await dbUpdateSiteFolderParent(folderId, backPlaceParent(folderId, parentId, folders), sortOrder, db);
  });
}
