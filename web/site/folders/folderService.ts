import {
  dbDeleteItemsOfFolders,
  dbDeleteSiteFolders,
  dbInsertSiteFolder,
  dbSelectSiteFolder,
  dbSelectSiteFolders,
  dbUnfilePoisOfFolders,
  dbUpdateSiteFolderName,
  dbUpdateSiteFolderOrder,
  dbUpdateSiteFolderParent,
  getDatabase,
  newId,
  UNFILING_CHUNK,
  type SqlDatabase,
} from '../../data';
import { collapseWhitespace, effectiveParents, folderName, readSiteFolder } from './folderRecord';
import { orderSiteFolders } from './folderOrder';
import { checkFolderPlacement, FOLDER_MISSING, placeAmongSiblings } from './placement';
import type { FolderFamily, SiteFolder } from './types';

export const CREATE_TOO_DEEP = 'Folders go two levels deep at most.';
export const MOVE_INSIDE_ITSELF = 'A folder cannot go inside itself.';

export async function readProjectFolders(projectId: string, db?: SqlDatabase): Promise<SiteFolder[]> {
  return (await dbSelectSiteFolders<Record<string, unknown>>(projectId, db)).map(readSiteFolder);
}

export async function listSiteFolders(projectId: string): Promise<SiteFolder[]> {
  return orderSiteFolders(await readProjectFolders(projectId));
}

const highest = (folders: readonly SiteFolder[]): number => Math.max(0, ...folders.map((folder) => folder.sortOrder));

export interface CreateFolderOptions {
  family?: FolderFamily;
  position?: 'first' | 'last';
}

export async function createSiteFolder(
  projectId: string,
  name: string,
  parentId: string | null,
  { family = 'pois', position = 'last' }: CreateFolderOptions = {},
): Promise<SiteFolder> {
  const folders = await readProjectFolders(projectId);
  const parents = effectiveParents(folders);
  if (parentId !== null) {
    if (!parents.has(parentId)) throw new Error(FOLDER_MISSING);
    // Top level as the list shows it: a stored parent that is gone does not count.
    if (parents.get(parentId) !== null) throw new Error(CREATE_TOO_DEEP);
  }
  const siblings = folders.filter((folder) => parents.get(folder.id) === parentId);
  const sortOrder =
    position === 'first'
      ? siblings.length === 0
        ? 1
        : Math.min(...siblings.map((folder) => folder.sortOrder)) - 1
      : highest(siblings) + 1;
  const row = await dbInsertSiteFolder<Record<string, unknown>>({
    id: newId(),
    project_id: projectId,
    family: family === 'site' ? 'site' : 'pois',
    parent_id: parentId,
    name: folderName(name),
    sort_order: sortOrder,
  });
  return readSiteFolder(row);
}

export async function renameSiteFolder(folderId: string, name: string): Promise<void> {
  const collapsed = collapseWhitespace(name);
  if (collapsed !== '') await dbUpdateSiteFolderName(folderId, collapsed);
}

async function folderAndSiblings(folderId: string, db?: SqlDatabase): Promise<{ folder: SiteFolder; folders: SiteFolder[] }> {
  const row = await dbSelectSiteFolder<Record<string, unknown>>(folderId, db);
  if (!row) throw new Error(FOLDER_MISSING);
  const folder = readSiteFolder(row);
  return { folder, folders: await readProjectFolders(folder.projectId, db) };
}

/** The POI side's move: to the end of the new parent's folders. */
export async function moveSiteFolder(folderId: string, parentId: string | null): Promise<void> {
  const { folders } = await folderAndSiblings(folderId);
  const parents = effectiveParents(folders);
  if (parents.get(folderId) === parentId) return;
  if (parentId !== null) {
    if (parentId === folderId) throw new Error(MOVE_INSIDE_ITSELF);
    if (!parents.has(parentId)) throw new Error(FOLDER_MISSING);
    if (parents.get(parentId) !== null) throw new Error(CREATE_TOO_DEEP);
    if ([...parents.values()].includes(folderId)) throw new Error(CREATE_TOO_DEEP);
  }
  const siblings = folders.filter((folder) => folder.id !== folderId && parents.get(folder.id) === parentId);
  await dbUpdateSiteFolderParent(folderId, parentId, highest(siblings) + 1);
}

/** The site list's placement: under `parentId`, before `beforeId` (null: last). */
export async function placeSiteFolder(folderId: string, parentId: string | null, beforeId: string | null): Promise<void> {
  await (await getDatabase()).transaction(async (db) => {
    const { folders } = await folderAndSiblings(folderId, db);
    const ordered = orderSiteFolders(folders);
    const refusal = checkFolderPlacement(folderId, parentId, ordered);
    if (refusal !== null) throw new Error(refusal);
    const parents = effectiveParents(ordered);
    const siblings = ordered.filter((folder) => parents.get(folder.id) === parentId);
    const { sortOrder, renumbering } = placeAmongSiblings(siblings, beforeId, folderId);
    for (const entry of renumbering) await dbUpdateSiteFolderOrder(entry.id, entry.sortOrder, db);
    await dbUpdateSiteFolderParent(folderId, parentId, sortOrder, db);
  });
}

function chunked<T>(items: readonly T[], size: number): T[][] {
  const out: T[][] = [];
  for (let start = 0; start < items.length; start += size) out.push(items.slice(start, start + size));
  return out;
}

// Inside the caller's transaction.
export async function deleteFolderTreeOn(db: SqlDatabase, projectId: string, folderId: string): Promise<{ unfiled: number }> {
  const folders = await readProjectFolders(projectId, db);
  if (!folders.some((folder) => folder.id === folderId)) return { unfiled: 0 };
  // By stored parent, so a folder whose parent loops back is still found.
  const tree = new Set([folderId]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const folder of folders) {
      if (!tree.has(folder.id) && folder.parentId !== null && tree.has(folder.parentId)) {
        tree.add(folder.id);
        grew = true;
      }
    }
  }
  let unfiled = 0;
  const ids = [...tree];
  for (const chunk of chunked(ids, UNFILING_CHUNK)) unfiled += await dbUnfilePoisOfFolders(chunk, db);
  unfiled += await dbDeleteItemsOfFolders(ids, db);
  for (const chunk of chunked(ids, UNFILING_CHUNK)) await dbDeleteSiteFolders(chunk, db);
  return { unfiled };
}

/** Deletes the folder and its subfolders; their points and items go back out of folders. */
export async function deleteFolderTree(projectId: string, folderId: string): Promise<{ unfiled: number }> {
  return (await getDatabase()).transaction((db) => deleteFolderTreeOn(db, projectId, folderId));
}

/** Inserts a folder as it was (undo of a delete, bundle import). */
export async function restoreSiteFolder(folder: SiteFolder, db?: SqlDatabase): Promise<SiteFolder> {
  const row = await dbInsertSiteFolder<Record<string, unknown>>(
    {
      id: folder.id,
      project_id: folder.projectId,
      family: folder.family === 'site' ? 'site' : 'pois',
      parent_id: folder.parentId,
      name: folderName(folder.name ?? ''),
      sort_order: folder.sortOrder,
      created_at: folder.createdAt || undefined,
      updated_at: folder.updatedAt || undefined,
    },
    db,
  );
  return readSiteFolder(row);
}
