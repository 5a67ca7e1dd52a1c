import { DEFAULT_FOLDER_NAME, type SiteFolder } from './types';

export function collapseWhitespace(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}

export function folderName(text: string): string {
  return collapseWhitespace(text) || DEFAULT_FOLDER_NAME;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : value == null ? '' : String(value));

// Rows may come from a bundle made elsewhere: every column is checked as it is read.
export function readSiteFolder(row: Record<string, unknown>): SiteFolder {
  const sortOrder = typeof row.sort_order === 'number' && Number.isFinite(row.sort_order) ? row.sort_order : 0;
  const parentId = typeof row.parent_id === 'string' ? row.parent_id : null;
  return {
    id: text(row.id),
    projectId: text(row.project_id),
    family: row.family === 'site' ? 'site' : 'pois',
    parentId,
    name: folderName(text(row.name)),
    sortOrder,
    createdAt: text(row.created_at),
    updatedAt: text(row.updated_at),
  };
}

type FolderLookup = readonly SiteFolder[] | ReadonlyMap<string, unknown> | ReadonlySet<string>;

function hasFolder(folders: FolderLookup, id: string): boolean {
  if (Array.isArray(folders)) return folders.some((folder) => folder.id === id);
  return (folders as ReadonlyMap<string, unknown> | ReadonlySet<string>).has(id);
}

/** The parent the list shows: none when the stored one is empty, the folder itself or missing. */
export function effectiveParent(folder: SiteFolder, folders: FolderLookup): string | null {
  const { parentId } = folder;
  if (parentId === null || parentId === folder.id || !hasFolder(folders, parentId)) return null;
  return parentId;
}

/** Every folder's effective parent, by id. */
export function effectiveParents(folders: readonly SiteFolder[]): Map<string, string | null> {
  const ids = new Set(folders.map((folder) => folder.id));
  return new Map(folders.map((folder) => [folder.id, effectiveParent(folder, ids)]));
}
