import { effectiveParents } from './folderRecord';
import type { SiteFolder } from './types';

export const MAX_FOLDER_DEPTH = 2;
// Below this gap a midpoint is no longer safely apart from its neighbours.
export const MIN_SORT_GAP = 1e-6;

export const FOLDER_MISSING = 'This folder no longer exists.';
export const PLACE_TOO_DEEP = 'Folders go two levels deep';
export const PLACE_INSIDE_ITSELF = "A folder can't go inside itself";

/** True when `folderId` may become a subfolder of `targetId`. */
export function canNestFolder(folderId: string, targetId: string, folders: readonly SiteFolder[]): boolean {
  if (folderId === targetId) return false;
  const parents = effectiveParents(folders);
  if (!parents.has(folderId) || !parents.has(targetId)) return false;
  if (parents.get(targetId) !== null || parents.get(folderId) === targetId) return false;
  return ![...parents.values()].includes(folderId);
}

/** Why the folder cannot go under `parentId` (null: top level), or null when it can. */
export function checkFolderPlacement(folderId: string, parentId: string | null, folders: readonly SiteFolder[]): string | null {
  const parents = effectiveParents(folders);
  if (!parents.has(folderId)) return FOLDER_MISSING;
  if (parentId === null) return null;
  if (parentId === folderId) return PLACE_INSIDE_ITSELF;
  if (!parents.has(parentId)) return FOLDER_MISSING;

  let level = 1;
  const seen = new Set<string>([parentId]);
  for (let up = parents.get(parentId) ?? null; up !== null && !seen.has(up); up = parents.get(up) ?? null) {
    if (up === folderId) return PLACE_INSIDE_ITSELF;
    seen.add(up);
    level += 1;
  }

  const children = new Map<string, string[]>();
  for (const [id, parent] of parents) {
    if (parent !== null) children.set(parent, [...(children.get(parent) ?? []), id]);
  }
  // Parents may loop in stored data: a folder met again adds nothing.
  const visited = new Set<string>();
  const height = (id: string): number => {
    visited.add(id);
    let tallest = 0;
    for (const child of children.get(id) ?? []) if (!visited.has(child)) tallest = Math.max(tallest, height(child));
    return 1 + tallest;
  };
  return level + height(folderId) > MAX_FOLDER_DEPTH ? PLACE_TOO_DEEP : null;
}

export interface SortPlacement {
  sortOrder: number;
  /** Siblings whose sort order changes, to be written before the folder. */
  renumbering: { id: string; sortOrder: number }[];
}

/** The sort order that puts `folderId` before `beforeId` (null: last) among `siblings`. */
export function placeAmongSiblings(
  siblings: readonly { id: string; sortOrder: number }[],
  beforeId: string | null,
  folderId: string,
): SortPlacement {
  const sorted = [...siblings].sort((a, b) => a.sortOrder - b.sortOrder);
  const d = sorted.findIndex((sibling) => sibling.id === folderId);
  let before = beforeId;
  if (before === folderId) before = d >= 0 ? (sorted[d + 1]?.id ?? null) : null;

  const rest = sorted.filter((sibling) => sibling.id !== folderId);
  const found = before === null ? -1 : rest.findIndex((sibling) => sibling.id === before);
  const index = found < 0 ? rest.length : found;
  const prev = rest[index - 1];
  const next = rest[index];
  if (!prev && !next) return { sortOrder: 1, renumbering: [] };
  if (!prev) return { sortOrder: next.sortOrder - 1, renumbering: [] };
  if (!next) return { sortOrder: prev.sortOrder + 1, renumbering: [] };
  if (next.sortOrder - prev.sortOrder >= MIN_SORT_GAP) return { sortOrder: (prev.sortOrder + next.sortOrder) / 2, renumbering: [] };

  let numbers = rest.map((_, v) => (v < index ? v + 1 : v + 2));
  let sortOrder = index + 1;
  if (d >= 0) {
    const f = sorted[d].sortOrder;
    const keepsAround = numbers.every((n, v) => (v < d ? n < f : n > f));
    if (!keepsAround) {
      numbers = rest.map((_, v) => (v < d ? Math.ceil(f) - (d - v) : Math.floor(f) + (v - d + 1)));
      sortOrder = (numbers[index - 1] + numbers[index]) / 2;
    }
  }
  const renumbering = rest
    .map((sibling, v) => ({ id: sibling.id, sortOrder: numbers[v] }))
    .filter((entry, v) => entry.sortOrder !== rest[v].sortOrder);
  return { sortOrder, renumbering };
}

/** Where an undo puts a folder back: under its old parent only while that stays top level and the folder has no subfolders. */
export function backPlaceParent(folderId: string, parentId: string | null, folders: readonly SiteFolder[]): string | null {
  if (parentId === null || parentId === folderId) return null;
  const parents = effectiveParents(folders);
  if (!parents.has(parentId) || parents.get(parentId) !== null) return null;
  const hasSubfolders = [...parents].some(([id, parent]) => id !== folderId && parent === folderId);
  return hasSubfolders ? null : parentId;
}
