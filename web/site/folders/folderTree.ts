import { effectiveParents } from './folderRecord';
import { compareFolders } from './folderOrder';
import { MIN_SORT_GAP } from './placement';
import { parseSiteRef } from './siteRef';
import type { FolderMember, FolderSnapshot, SiteFilingMap, SiteFolder } from './types';

/** The folder, its subfolders breadth first, and every filed member of them. */
export function snapshotFolderTree(folderId: string, folders: readonly SiteFolder[], filing: SiteFilingMap): FolderSnapshot {
  const root = folders.find((folder) => folder.id === folderId);
  if (!root) return { folders: [], members: [] };
  const parents = effectiveParents(folders);
  const taken: SiteFolder[] = [root];
  const inTree = new Set([root.id]);
  for (let i = 0; i < taken.length; i += 1) {
    for (const folder of folders) {
      if (!inTree.has(folder.id) && parents.get(folder.id) === taken[i].id) {
        taken.push(folder);
        inTree.add(folder.id);
      }
    }
  }
  const members: FolderMember[] = [];
  for (const [key, folder] of filing) {
    const ref = inTree.has(folder) ? parseSiteRef(key) : null;
    if (ref) members.push({ ref, folderId: folder });
  }
  return { folders: taken.map((folder) => ({ ...folder })), members };
}

export interface UngroupPlan {
  /** Members filed directly in the folder, refiled to its parent. */
  members: FolderMember[];
  /** Its subfolders, in its place under its parent. */
  subfolders: { id: string; parentId: string | null; sortOrder: number }[];
  /** The parent's other children renumbered to make room. */
  renumbering: { id: string; sortOrder: number }[];
}

export function planUngroup(folderId: string, folders: readonly SiteFolder[], filing: SiteFilingMap): UngroupPlan {
  const folder = folders.find((candidate) => candidate.id === folderId);
  if (!folder) return { members: [], subfolders: [], renumbering: [] };
  const parents = effectiveParents(folders);
  const parent = parents.get(folderId) ?? null;

  const members: FolderMember[] = [];
  for (const [key, filed] of filing) {
    const ref = filed === folderId ? parseSiteRef(key) : null;
    if (ref) members.push({ ref, folderId: parent });
  }

  const subs = folders.filter((f) => f.id !== folderId && parents.get(f.id) === folderId).sort(compareFolders);
  const others = folders.filter((f) => f.id !== folderId && parents.get(f.id) === parent).sort(compareFolders);
  const found = others.findIndex((other) => compareFolders(other, folder) > 0);
  const at = found < 0 ? others.length : found;
  const lo = at > 0 ? others[at - 1].sortOrder : folder.sortOrder - 1;
  const hi = at < others.length ? others[at].sortOrder : folder.sortOrder + 1;
  const g = subs.length;

  if ((hi - lo) / (g + 1) >= MIN_SORT_GAP) {
    const subfolders = subs.map((sub, i) => ({ id: sub.id, parentId: parent, sortOrder: lo + ((hi - lo) * (i + 1)) / (g + 1) }));
    return { members, subfolders, renumbering: [] };
  }

  let y = Math.floor(folder.sortOrder);
  const subfolders = subs.map((sub) => ({ id: sub.id, parentId: parent, sortOrder: (y += 1) }));
  const renumbering: UngroupPlan['renumbering'] = [];
  for (const other of others.slice(at)) {
    if (other.sortOrder > y) {
      y = other.sortOrder;
    } else {
      y = Math.floor(y) + 1;
      renumbering.push({ id: other.id, sortOrder: y });
    }
  }
  return { members, subfolders, renumbering };
}
