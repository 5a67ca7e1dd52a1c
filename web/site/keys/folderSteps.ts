import { canNestFolder } from '../folders/placement';
import type { SiteFolder } from '../folders/types';

/** Where a folder goes: under `parentId` (null: top level), before `beforeId` (null: last). */
export interface FolderPlace {
  parentId: string | null;
  beforeId: string | null;
}

const siblingsOf = (folders: readonly SiteFolder[], parentId: string | null) => folders.filter((f) => f.parentId === parentId);

/** Alt+Up / Alt+Down: before its previous sibling, after its next; null at the end. */
export function folderStep(folders: readonly SiteFolder[], id: string, by: 1 | -1): FolderPlace | null {
  const me = folders.find((f) => f.id === id);
  if (!me) return null;
  const siblings = siblingsOf(folders, me.parentId);
  const at = siblings.indexOf(me);
  if (by === -1) return at > 0 ? { parentId: me.parentId, beforeId: siblings[at - 1].id } : null;
  if (at < 0 || at >= siblings.length - 1) return null;
  return { parentId: me.parentId, beforeId: siblings[at + 2]?.id ?? null };
}

/** Alt+Right: into the top folder just above it, last there, when folders may nest so. */
export function folderNest(folders: readonly SiteFolder[], id: string): FolderPlace | null {
  const tops = siblingsOf(folders, null);
  const at = tops.findIndex((f) => f.id === id);
  if (at <= 0) return null;
  const target = tops[at - 1];
  return canNestFolder(id, target.id, folders) ? { parentId: target.id, beforeId: null } : null;
}

/** Alt+Left: to the top level right after its parent. */
export function folderLift(folders: readonly SiteFolder[], id: string): FolderPlace | null {
  const me = folders.find((f) => f.id === id);
  if (!me || me.parentId === null) return null;
  const tops = siblingsOf(folders, null);
  const parentAt = tops.findIndex((f) => f.id === me.parentId);
  return { parentId: null, beforeId: parentAt >= 0 ? (tops[parentAt + 1]?.id ?? null) : null };
}
