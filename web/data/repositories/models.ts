import { getDatabase } from '../db/connection';
import { insertAndReadBack, nowIso, selectCount, selectOne, type Row } from './sqlHelpers';

export async function dbSelectModelAssets<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM model_assets WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC',
    [projectId],
  );
}

export async function dbSelectModelAsset<T = Row>(id: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM model_assets WHERE id = $1', [id]);
}

const ASSET_COLUMNS = [
  'id',
  'project_id',
  'name',
  'original_filename',
  'format',
  'project_path',
  'file_size_bytes',
  'bounds_min_x',
  'bounds_min_y',
  'bounds_min_z',
  'bounds_max_x',
  'bounds_max_y',
  'bounds_max_z',
  'triangle_count',
  'created_at',
];

export async function dbInsertModelAsset<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'model_assets',
    ASSET_COLUMNS,
    { ...row, created_at: nowIso() },
    'Failed to create model asset.',
  );
}

export async function dbSelectModelInstances<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM model_instances WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC',
    [projectId],
  );
}

export async function dbSelectModelInstance<T = Row>(id: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM model_instances WHERE id = $1', [id]);
}

export async function dbCountModelInstances(projectId: string): Promise<number> {
  return selectCount(await getDatabase(), 'SELECT COUNT(*) AS n FROM model_instances WHERE project_id = $1', [projectId]);
}

const INSTANCE_COLUMNS = [
  'id',
  'project_id',
  'model_asset_id',
  'name',
  'source_layer_id',
  'latitude',
  'longitude',
  'elevation',
  'terrain_elevation',
  'vertical_mode',
  'vertical_offset',
  'heading_deg',
  'pitch_deg',
  'roll_deg',
  'display_scale',
  'visible',
  'created_at',
  'updated_at',
];

/** Stamps both times with now, unless told to keep the row's own (a record moved in from elsewhere). */
export async function dbInsertModelInstance<T = Row>(row: Row, options: { keepTimes?: boolean } = {}): Promise<T> {
  const now = nowIso();
  const times = options.keepTimes ? { created_at: row.created_at ?? now, updated_at: row.updated_at ?? now } : { created_at: now, updated_at: now };
  return insertAndReadBack<T>(
    await getDatabase(),
    'model_instances',
    INSTANCE_COLUMNS,
    { ...row, ...times },
    'Failed to create model instance.',
  );
}

const INSTANCE_UPDATED = [
  'name',
  'source_layer_id',
  'latitude',
  'longitude',
  'elevation',
  'terrain_elevation',
  'vertical_mode',
  'vertical_offset',
  'heading_deg',
  'pitch_deg',
  'roll_deg',
  'display_scale',
  'visible',
];

export async function dbUpdateModelInstance(row: Row): Promise<void> {
  const sets = INSTANCE_UPDATED.map((column, i) => `${column} = $${i + 1}`).join(', ');
  const n = INSTANCE_UPDATED.length;
  await (await getDatabase()).execute(`UPDATE model_instances SET ${sets}, updated_at = $${n + 1} WHERE id = $${n + 2}`, [
    ...INSTANCE_UPDATED.map((column) => row[column] ?? null),
    nowIso(),
    row.id ?? null,
  ]);
}

export async function dbDeleteModelInstance(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM model_instances WHERE id = $1', [id]);
}
