import { getDatabase } from '../db/connection';
import { bit, insertAndReadBack, nowIso, type Row } from './sqlHelpers';

export async function dbSelectMeasurements<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM measurements WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC',
    [projectId],
  );
}

const MEASUREMENT_COLUMNS = ['id', 'project_id', 'type', 'name', 'layer_id', 'points', 'result', 'visible', 'created_at'];

export async function dbInsertMeasurement<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'measurements',
    MEASUREMENT_COLUMNS,
    { ...row, created_at: nowIso() },
    'Failed to create measurement.',
  );
}

export async function dbUpdateMeasurementGeometry(id: string, points: string, result: string): Promise<void> {
  await (await getDatabase()).execute('UPDATE measurements SET points = $1, result = $2 WHERE id = $3', [points, result, id]);
}

export async function dbUpdateMeasurementVisible(id: string, visible: boolean): Promise<void> {
  await (await getDatabase()).execute('UPDATE measurements SET visible = $1 WHERE id = $2', [bit(visible), id]);
}

export async function dbDeleteMeasurement(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM measurements WHERE id = $1', [id]);
}

export async function dbDeleteProjectMeasurements(projectId: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM measurements WHERE project_id = $1', [projectId]);
}
