import {
  dbDeletePoi,
  dbDeletePoisAttachments,
  dbDeletePoisBulk,
  dbInsertPoi,
  dbRenamePoisBulk,
  dbSelectPoiNames,
  dbSelectPois,
  dbSelectPoiTags,
  dbUpdatePoi,
  dbUpdatePoisBulk,
  getDatabase,
  newId,
  poiMediaDir,
  removeTreeIfPresent,
  type PoiBulkPatch,
} from '../../data';
import { nextPoiName } from './poiNames';
import { DEFAULT_POI_COLOR, parseTags, poiFromRow, poiStatusOf, poiToRow, type Poi, type PoiChange, type PoiRow } from './poiRecord';
import { changedTags } from './poiTags';

const BULK_CHUNK = 500;
const RENAME_CHUNK = 400;
const FOLDER_REMOVALS_AT_ONCE = 8;

export type NewPoiFields = Pick<Poi, 'projectId' | 'latitude' | 'longitude' | 'elevation'> &
  Partial<Pick<Poi, 'name' | 'terrainElevation' | 'sourceDatasetId' | 'verticalMode' | 'color' | 'typeId' | 'folderId' | 'status' | 'vehicleId' | 'recordedAt' | 'origin'>>;

function chunked<T>(items: readonly T[], size: number): T[][] {
  const out: T[][] = [];
  for (let start = 0; start < items.length; start += size) out.push(items.slice(start, start + size));
  return out;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export async function listPois(projectId: string): Promise<Poi[]> {
  return (await dbSelectPois<PoiRow>(projectId)).map(poiFromRow);
}

export async function createPoi(fields: NewPoiFields): Promise<Poi> {
  const name = fields.name ?? nextPoiName(await dbSelectPoiNames(fields.projectId, 'POI '), null);
  const row = await dbInsertPoi<PoiRow>({
    id: newId(),
    project_id: fields.projectId,
    name,
    comment: '',
    latitude: fields.latitude,
    longitude: fields.longitude,
    elevation: fields.elevation,
    terrain_elevation: fields.terrainElevation ?? null,
    vertical_mode: fields.verticalMode ?? 'terrain',
    vertical_offset: 0,
    source_dataset_id: fields.sourceDatasetId ?? null,
    tags: '[]',
    color: fields.color ?? DEFAULT_POI_COLOR,
    visible: 1,
    folder_id: fields.folderId ?? null,
    type_id: fields.typeId ?? null,
    status: fields.status ?? null,
    vehicle_id: fields.vehicleId ?? null,
    recorded_at: fields.recordedAt ?? null,
    origin: fields.origin ?? null,
  });
  return poiFromRow(row);
}

/** The same insert, keeping the point's id and times (bundles, the tour). */
export async function importPoi(poi: Poi): Promise<Poi> {
  return poiFromRow(await dbInsertPoi<PoiRow>(poiToRow(poi)));
}

/** Writes what the panels edit; folder, type, status, vehicle, recorded time and origin are never touched here. */
export async function savePoi(poi: Poi): Promise<void> {
  await dbUpdatePoi(poiToRow(poi));
}

export async function updatePois(ids: readonly string[], change: PoiChange): Promise<void> {
  const distinct = [...new Set(ids)];
  if (distinct.length === 0) return;
  const patch: PoiBulkPatch = {};
  if (change.folderId !== undefined) patch.folder_id = change.folderId;
  if (change.typeId !== undefined) patch.type_id = change.typeId;
  if (change.status !== undefined) patch.status = poiStatusOf(change.status);
  if (change.visible !== undefined) patch.visible = change.visible ? 1 : 0;
  const addTags = change.addTags ?? [];
  const removeTags = change.removeTags ?? [];
  const columns = Object.keys(patch).length > 0;
  const tagsChange = addTags.length > 0 || removeTags.length > 0;
  if (!columns && !tagsChange) return;
  // All or nothing: half a bulk change stored would not match the screen, which puts it all back.
  await (await getDatabase()).transaction(async (db) => {
    if (columns) for (const chunk of chunked(distinct, BULK_CHUNK)) await dbUpdatePoisBulk(chunk, patch, db);
    if (!tagsChange) return;
    for (const chunk of chunked(distinct, BULK_CHUNK)) {
      const groups = new Map<string, string[]>();
      for (const { id, tags } of await dbSelectPoiTags(chunk, db)) {
        const before = parseTags(tags);
        const after = changedTags(before, addTags, removeTags);
        const text = JSON.stringify(after);
        if (text === JSON.stringify(before)) continue;
        groups.set(text, [...(groups.get(text) ?? []), id]);
      }
      for (const [text, group] of groups) await dbUpdatePoisBulk(group, { tags: text }, db);
    }
  });
}

export async function renamePois(renames: readonly { id: string; name: string }[]): Promise<void> {
  const last = new Map<string, string>();
  for (const { id, name } of renames) last.set(id, name);
  if (last.size === 0) return;
  const list = [...last].map(([id, name]) => ({ id, name }));
  await (await getDatabase()).transaction(async (db) => {
    for (const chunk of chunked(list, RENAME_CHUNK)) await dbRenamePoisBulk(chunk, db);
  });
}

export async function deletePoi(projectId: string, id: string): Promise<void> {
  // Built before anything is deleted: an id that is no plain path segment stops here.
  const folder = poiMediaDir(projectId, id);
  await (await getDatabase()).transaction((db) => dbDeletePoi(id, db));
  await removeTreeIfPresent(folder);
}

export async function deletePois(projectId: string, ids: readonly string[]): Promise<void> {
  const distinct = [...new Set(ids)];
  if (distinct.length === 0) return;
  const folders = distinct.map((id) => poiMediaDir(projectId, id));
  await (await getDatabase()).transaction(async (db) => {
    for (const chunk of chunked(distinct, BULK_CHUNK)) await dbDeletePoisAttachments(chunk, db);
    for (const chunk of chunked(distinct, BULK_CHUNK)) await dbDeletePoisBulk(chunk, db);
  });
  let failed = 0;
  let firstReason = '';
  for (const group of chunked(folders, FOLDER_REMOVALS_AT_ONCE)) {
    for (const outcome of await Promise.allSettled(group.map((folder) => removeTreeIfPresent(folder)))) {
      if (outcome.status === 'fulfilled') continue;
      if (failed === 0) firstReason = messageOf(outcome.reason);
      failed += 1;
    }
  }
  if (failed > 0) throw new Error(`The points are deleted, but the files of ${failed} of them could not be removed (${firstReason}).`);
}
