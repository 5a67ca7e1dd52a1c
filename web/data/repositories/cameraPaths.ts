import { getDatabase } from '../db/connection';
import { insertAndReadBack, nowIso, selectOne, type Row } from './sqlHelpers';

export async function dbSelectCameraPaths<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM camera_paths WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC',
    [projectId],
  );
}

export async function dbInsertCameraPath<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'camera_paths',
    ['id', 'project_id', 'name', 'keyframes', 'created_at'],
    { ...row, created_at: nowIso() },
    'Failed to save camera path.',
  );
}

export async function dbUpdateCameraPath<T = Row>(id: string, name: string, keyframes: string): Promise<T> {
  const db = await getDatabase();
  await db.execute('UPDATE camera_paths SET name = $1, keyframes = $2 WHERE id = $3', [name, keyframes, id]);
  const row = await selectOne<T>(db, 'SELECT * FROM camera_paths WHERE id = $1', [id]);
  if (row === null) throw new Error('This camera path no longer exists.');
  return row;
}

export async function dbDeleteCameraPath(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM camera_paths WHERE id = $1', [id]);
}
