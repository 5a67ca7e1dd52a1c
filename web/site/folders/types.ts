import type { SiteKind } from './kinds';
import type { SiteRef } from './siteRef';

export type FolderFamily = 'site' | 'pois';

export interface SiteFolder {
  id: string;
  projectId: string;
  family: FolderFamily;
  /** As stored; see `effectiveParent` for the parent the list shows. */
  parentId: string | null;
  name: string;
  sortOrder: number;
  createdAt: string;
  updatedAt: string;
}

/** A non-point item's filing row. */
export interface SitePlacement {
  kind: SiteKind;
  id: string;
  folderId: string;
}

export interface FolderMember {
  ref: SiteRef;
  folderId: string | null;
}

/** A folder (first), its subfolders and their filed members, as a delete or ungroup takes them away. */
export interface FolderSnapshot {
  folders: SiteFolder[];
  members: FolderMember[];
}

/** A dive as filing needs it: its tracks in the dive's own order. */
export interface SiteDive {
  id: string;
  traces: readonly { id: string }[];
}

/** "<kind>:<id>" → folder id. */
export type SiteFilingMap = ReadonlyMap<string, string>;

export const DEFAULT_FOLDER_NAME = 'New folder';
