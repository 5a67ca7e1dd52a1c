import type { BindValue } from '../../shell/bridge';
import { getDatabase } from '../db/connection';
import type { SqlDatabase } from '../db/sqlDatabase';
import { insertAndReadBack, nowIso, placeholders, selectCount, selectOne, type Row } from './sqlHelpers';

export async function dbSelectPois<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>('SELECT * FROM pois WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC', [
    projectId,
  ]);
}

export async function dbSelectPoi<T = Row>(id: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM pois WHERE id = $1', [id]);
}

// substr, not LIKE: a prefix holding "%" or "_" matches only itself.
export async function dbSelectPoiNames(projectId: string, prefix = ''): Promise<string[]> {
  const db = await getDatabase();
  const rows =
    prefix === ''
      ? await db.select<{ name: string }>('SELECT name FROM pois WHERE project_id = $1', [projectId])
      : await db.select<{ name: string }>('SELECT name FROM pois WHERE project_id = $1 AND substr(name, 1, $2) = $3', [
          projectId,
          prefix.length,
          prefix,
        ]);
  return rows.map((row) => row.name);
}

const POI_COLUMNS = [
  'id',
  'project_id',
  'name',
  'comment',
  'latitude',
  'longitude',
  'elevation',
  'terrain_elevation',
  'vertical_mode',
  'vertical_offset',
  'source_dataset_id',
  'tags',
  'color',
  'visible',
  'created_at',
  'updated_at',
  'folder_id',
  'type_id',
  'status',
  'vehicle_id',
  'recorded_at',
  'origin',
];

export async function dbInsertPoi<T = Row>(row: Row): Promise<T> {
  const now = nowIso();
  return insertAndReadBack<T>(
    await getDatabase(),
    'pois',
    POI_COLUMNS,
    { ...row, created_at: row.created_at ?? now, updated_at: row.updated_at ?? now },
    'Failed to create POI.',
  );
}

const POI_UPDATED = [
  'name',
  'comment',
  'latitude',
  'longitude',
  'elevation',
  'terrain_elevation',
  'vertical_mode',
  'vertical_offset',
  'source_dataset_id',
  'tags',
  'color',
  'visible',
];

export async function dbUpdatePoi(row: Row): Promise<void> {
  const sets = POI_UPDATED.map((column, i) => `${column} = $${i + 1}`).join(', ');
  const n = POI_UPDATED.length;
  await (await getDatabase()).execute(`UPDATE pois SET ${sets}, updated_at = $${n + 1} WHERE id = $${n + 2}`, [
    ...POI_UPDATED.map((column) => row[column] ?? null),
    nowIso(),
    row.id ?? null,
  ]);
}

export interface PoiBulkPatch {
  folder_id?: string | null;
  type_id?: string | null;
  status?: string | null;
  visible?: number;
  tags?: string;
}

// The only columns a bulk change may touch, in the order they are written.
const BULK_FIELDS = ['folder_id', 'type_id', 'status', 'visible', 'tags'] as const;

// `db`: a transaction's connection; the shared one otherwise.
export async function dbUpdatePoisBulk(ids: readonly string[], patch: PoiBulkPatch, db?: SqlDatabase): Promise<number> {
  const fields = BULK_FIELDS.filter((field) => Object.prototype.hasOwnProperty.call(patch, field) && patch[field] !== undefined);
  if (ids.length === 0 || fields.length === 0) return 0;
  const values: BindValue[] = fields.map((field) => patch[field] ?? null);
  const sets = fields.map((field, i) => `${field} = $${i + 1}`);
  values.push(nowIso());
  sets.push(`updated_at = $${values.length}`);
  const first = values.length + 1;
  values.push(...ids);
  const result = await (db ?? (await getDatabase())).execute(
    `UPDATE pois SET ${sets.join(', ')} WHERE id IN (${placeholders(ids.length, first)})`,
    values,
  );
  return result.rowsAffected;
}

export async function dbSelectPoiTags(ids: readonly string[], db?: SqlDatabase): Promise<{ id: string; tags: string }[]> {
  if (ids.length === 0) return [];
  return (db ?? (await getDatabase())).select(`SELECT id, tags FROM pois WHERE id IN (${placeholders(ids.length)})`, ids);
}

export async function dbRenamePoisBulk(renames: readonly { id: string; name: string }[], db?: SqlDatabase): Promise<void> {
  if (renames.length === 0) return;
  const values: BindValue[] = [];
  const whens: string[] = [];
  const idRefs: string[] = [];
  for (const { id, name } of renames) {
    values.push(id, name);
    whens.push(`WHEN $${values.length - 1} THEN $${values.length}`);
    idRefs.push(`$${values.length - 1}`);
  }
  values.push(nowIso());
  await (db ?? (await getDatabase())).execute(
    `UPDATE pois SET name = CASE id ${whens.join(' ')} ELSE name END, updated_at = $${values.length} WHERE id IN (${idRefs.join(', ')})`,
    values,
  );
}

export async function dbDeletePoi(id: string, db?: SqlDatabase): Promise<void> {
  const connection = db ?? (await getDatabase());
  await connection.execute('DELETE FROM poi_attachments WHERE poi_id = $1', [id]);
  await connection.execute('DELETE FROM pois WHERE id = $1', [id]);
}

export async function dbDeletePoisAttachments(ids: readonly string[], db?: SqlDatabase): Promise<void> {
  if (ids.length === 0) return;
  await (db ?? (await getDatabase())).execute(`DELETE FROM poi_attachments WHERE poi_id IN (${placeholders(ids.length)})`, ids);
}

export async function dbDeletePoisBulk(ids: readonly string[], db?: SqlDatabase): Promise<void> {
  if (ids.length === 0) return;
  await (db ?? (await getDatabase())).execute(`DELETE FROM pois WHERE id IN (${placeholders(ids.length)})`, ids);
}

export async function dbCountPoisAttachments(ids: readonly string[]): Promise<number> {
  if (ids.length === 0) return 0;
  return selectCount(
    await getDatabase(),
    `SELECT COUNT(*) AS n FROM poi_attachments WHERE poi_id IN (${placeholders(ids.length)})`,
    ids,
  );
}

export async function dbSelectProjectPoiAttachments<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    `SELECT a.* FROM poi_attachments a JOIN pois p ON p.id = a.poi_id
     WHERE p.project_id = $1 ORDER BY a.created_at ASC, a.rowid ASC`,
    [projectId],
  );
}

export async function dbSelectPoiAttachments<T = Row>(poiId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM poi_attachments WHERE poi_id = $1 ORDER BY created_at ASC, rowid ASC',
    [poiId],
  );
}

const ATTACHMENT_COLUMNS = ['id', 'poi_id', 'type', 'original_filename', 'project_path', 'mime_type', 'created_at'];

export async function dbInsertPoiAttachment<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'poi_attachments',
    ATTACHMENT_COLUMNS,
    { ...row, created_at: nowIso() },
    'Failed to create POI attachment.',
  );
}

export async function dbDeletePoiAttachment(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM poi_attachments WHERE id = $1', [id]);
}
