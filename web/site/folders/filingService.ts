import {
  dbDeleteSiteFolderItems,
  dbSelectSiteFolderItems,
  dbUpdatePoisBulk,
  dbUpsertSiteFolderItems,
  getDatabase,
  UNFILING_CHUNK,
  type SqlDatabase,
} from '../../data';
import { expandDiveRefs } from './filing';
import { readProjectFolders } from './folderService';
import { isSiteKind } from './kinds';
import type { SiteRef } from './siteRef';
import type { SiteDive, SitePlacement } from './types';

export interface DiveOptions {
  dives?: readonly SiteDive[];
}

type RefLike = { kind: string; id: string };

export async function listSitePlacements(projectId: string): Promise<SitePlacement[]> {
  const rows = await dbSelectSiteFolderItems<Record<string, unknown>>(projectId);
  const placements: SitePlacement[] = [];
  for (const row of rows) {
    const { item_kind: kind, item_id: id, folder_id: folderId } = row;
    if (!isSiteKind(kind) || kind === 'poi' || typeof id !== 'string' || typeof folderId !== 'string') continue;
    placements.push({ kind, id, folderId });
  }
  return placements;
}

// Inside the caller's transaction.
export async function fileSiteItemsOn(
  db: SqlDatabase,
  projectId: string,
  refs: readonly RefLike[],
  folderId: string | null,
  dives: readonly SiteDive[],
): Promise<void> {
  const expanded = expandDiveRefs(refs, dives);
  const poiIds = [...new Set(expanded.filter((ref) => ref.kind === 'poi').map((ref) => ref.id))];
  // One statement per 500 points: the repository puts every id it is given in one.
  for (let start = 0; start < poiIds.length; start += UNFILING_CHUNK) {
    await dbUpdatePoisBulk(poiIds.slice(start, start + UNFILING_CHUNK), { folder_id: folderId }, db);
  }
  const others = expanded.filter((ref) => ref.kind !== 'poi');
  if (folderId === null) await dbDeleteSiteFolderItems(projectId, others, db);
  else await dbUpsertSiteFolderItems(projectId, others.map((ref) => ({ kind: ref.kind, id: ref.id, folderId })), db);
}

/** Files the items in `folderId`, or takes them out of folders when it is null. */
export async function fileSiteItems(
  projectId: string,
  refs: readonly RefLike[],
  folderId: string | null,
  { dives = [] }: DiveOptions = {},
): Promise<void> {
  await (await getDatabase()).transaction((db) => fileSiteItemsOn(db, projectId, refs, folderId, dives));
}

export async function applySitePlacementsOn(
  db: SqlDatabase,
  projectId: string,
  pairs: readonly { ref: RefLike; folderId: string | null }[],
  dives: readonly SiteDive[],
): Promise<void> {
  const groups = new Map<string | null, RefLike[]>();
  for (const { ref, folderId } of pairs) {
    const group = groups.get(folderId);
    if (group) group.push(ref);
    else groups.set(folderId, [ref]);
  }
  const ids = new Set((await readProjectFolders(projectId, db)).map((folder) => folder.id));
  for (const [folderId, refs] of groups) {
    // A folder deleted meanwhile: its items stay where they are.
    if (folderId !== null && !ids.has(folderId)) continue;
    await fileSiteItemsOn(db, projectId, refs, folderId, dives);
  }
}

export async function applySitePlacements(
  projectId: string,
  pairs: readonly { ref: RefLike; folderId: string | null }[],
  { dives = [] }: DiveOptions = {},
): Promise<void> {
  await (await getDatabase()).transaction((db) => applySitePlacementsOn(db, projectId, pairs, dives));
}

/** Takes the non-point items out of their folders. */
export async function unfileSiteItems(projectId: string, refs: readonly RefLike[], { dives = [] }: DiveOptions = {}): Promise<void> {
  const others: SiteRef[] = expandDiveRefs(refs, dives).filter((ref) => ref.kind !== 'poi');
  if (others.length === 0) return;
  await (await getDatabase()).transaction((db) => dbDeleteSiteFolderItems(projectId, others, db));
}
