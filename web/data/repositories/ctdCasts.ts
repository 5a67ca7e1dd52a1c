import { getDatabase } from '../db/connection';
import { bit, insertAndReadBack, nowIso, type Row } from './sqlHelpers';

export async function dbSelectCtdCasts<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM ctd_casts WHERE project_id = $1 ORDER BY recorded_at ASC, rowid ASC',
    [projectId],
  );
}

const CAST_COLUMNS = [
  'id',
  'project_id',
  'source_file_name',
  'cruise',
  'station',
  'recorded_at',
  'latitude',
  'longitude',
  'bottom_depth',
  'terrain_elevation',
  'depth_min',
  'depth_max',
  'sample_count',
  'samples',
  'visible',
  'kind',
  'created_at',
];

export async function dbInsertCtdCast<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'ctd_casts',
    CAST_COLUMNS,
    { ...row, created_at: nowIso() },
    'Failed to create CTD cast.',
  );
}

export async function dbUpdateCtdCastVisible(id: string, visible: boolean): Promise<void> {
  await (await getDatabase()).execute('UPDATE ctd_casts SET visible = $1 WHERE id = $2', [bit(visible), id]);
}

export async function dbUpdateCtdFileVisible(projectId: string, sourceFileName: string, visible: boolean): Promise<void> {
  await (await getDatabase()).execute('UPDATE ctd_casts SET visible = $1 WHERE project_id = $2 AND source_file_name = $3', [
    bit(visible),
    projectId,
    sourceFileName,
  ]);
}

export async function dbDeleteCtdCast(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM ctd_casts WHERE id = $1', [id]);
}
