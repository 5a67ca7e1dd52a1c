import { getDatabase } from '../db/connection';
import { insertAndReadBack, nowIso, selectOne, type Row } from './sqlHelpers';

export async function dbSelectImageryLayers<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM imagery_layers WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC',
    [projectId],
  );
}

export async function dbSelectImageryLayer<T = Row>(id: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM imagery_layers WHERE id = $1', [id]);
}

const IMAGERY_COLUMNS = [
  'id',
  'project_id',
  'source_layer_id',
  'name',
  'original_filename',
  'kind',
  'project_path',
  'bounds_west',
  'bounds_south',
  'bounds_east',
  'bounds_north',
  'opacity',
  'visible',
  'created_at',
];

export async function dbInsertImageryLayer<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'imagery_layers',
    IMAGERY_COLUMNS,
    { ...row, created_at: nowIso() },
    'Failed to create imagery layer.',
  );
}

// The patch is laid over the stored row; only the listed columns are written.
async function patchLayer(table: 'imagery_layers' | 'vector_layers', columns: readonly string[], id: string, patch: Row) {
  const db = await getDatabase();
  const stored = await selectOne<Row>(db, `SELECT * FROM ${table} WHERE id = $1`, [id]);
  if (stored === null) return;
  const merged: Row = { ...stored, ...patch };
  const sets = columns.map((column, i) => `${column} = $${i + 1}`).join(', ');
  await db.execute(`UPDATE ${table} SET ${sets} WHERE id = $${columns.length + 1}`, [
    ...columns.map((column) => merged[column] ?? null),
    id,
  ]);
}

export function dbUpdateImageryLayer(id: string, patch: Row): Promise<void> {
  return patchLayer('imagery_layers', ['name', 'opacity', 'visible'], id, patch);
}

export async function dbDeleteImageryLayer(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM imagery_layers WHERE id = $1', [id]);
}

export async function dbSelectVectorLayers<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM vector_layers WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC',
    [projectId],
  );
}

export async function dbSelectVectorLayer<T = Row>(id: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM vector_layers WHERE id = $1', [id]);
}

const VECTOR_COLUMNS = [
  'id',
  'project_id',
  'source_layer_id',
  'name',
  'original_filename',
  'geometry_type',
  'project_path',
  'source_crs',
  'bounds_west',
  'bounds_south',
  'bounds_east',
  'bounds_north',
  'features',
  'color',
  'opacity',
  'visible',
  'created_at',
];

export async function dbInsertVectorLayer<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'vector_layers',
    VECTOR_COLUMNS,
    { ...row, created_at: nowIso() },
    'Failed to create vector layer.',
  );
}

export function dbUpdateVectorLayer(id: string, patch: Row): Promise<void> {
  return patchLayer('vector_layers', ['name', 'color', 'opacity', 'visible'], id, patch);
}

export async function dbDeleteVectorLayer(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM vector_layers WHERE id = $1', [id]);
}
