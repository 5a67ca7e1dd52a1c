import { getDatabase } from '../db/connection';
import { clearExtentWhenNoTerrain } from './projects';
import type { DatasetRow } from './rows';
import { bit, insertStatement, nowIso, rowValues, selectCount, type Row } from './sqlHelpers';

// rowid breaks ties of equal created_at, so the oldest terrain (the one that
// fixed the frame origin) stays first even for imports made in one millisecond.
export async function dbSelectDatasets(projectId: string): Promise<DatasetRow[]> {
  return (await getDatabase()).select<DatasetRow>(
    'SELECT * FROM datasets WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC',
    [projectId],
  );
}

const DATASET_COLUMNS = [
  'id',
  'project_id',
  'name',
  'source_path',
  'format',
  'delimiter',
  'has_header',
  'lon_column',
  'lat_column',
  'elevation_column',
  'coordinate_system_kind',
  'utm_zone',
  'utm_hemisphere',
  'point_count',
  'style',
  'elevation_sign',
  'visible',
  'created_at',
] as const;

// The row's own created_at is ignored: the import time is now.
export async function dbInsertDataset(row: Row): Promise<void> {
  await (await getDatabase()).execute(
    insertStatement('datasets', DATASET_COLUMNS),
    rowValues(DATASET_COLUMNS, { ...row, created_at: nowIso() }),
  );
}

export async function dbUpdateDatasetStyle(id: string, style: string): Promise<void> {
  await (await getDatabase()).execute('UPDATE datasets SET style = $1 WHERE id = $2', [style, id]);
}

export async function dbUpdateDatasetVisible(id: string, visible: boolean): Promise<void> {
  await (await getDatabase()).execute('UPDATE datasets SET visible = $1 WHERE id = $2', [bit(visible), id]);
}

export async function dbUpdateDatasetName(id: string, name: string): Promise<void> {
  await (await getDatabase()).execute('UPDATE datasets SET name = $1 WHERE id = $2', [name, id]);
}

export async function dbCountLayerMeasurements(datasetId: string): Promise<number> {
  return selectCount(await getDatabase(), 'SELECT COUNT(*) AS n FROM measurements WHERE layer_id = $1', [datasetId]);
}

// Points and placed models keep their rows with the terrain reference cleared. All or
// nothing: a terrain half deleted would show again with its measurements gone.
export async function dbDeleteDatasetRows(datasetId: string, projectId?: string): Promise<void> {
  await (await getDatabase()).transaction(async (db) => {
    await db.execute('DELETE FROM measurements WHERE layer_id = $1', [datasetId]);
    // Imagery and shapefiles draped on a terrain that is gone could never be drawn or reached again.
    await db.execute('DELETE FROM imagery_layers WHERE source_layer_id = $1', [datasetId]);
    await db.execute('DELETE FROM vector_layers WHERE source_layer_id = $1', [datasetId]);
    await db.execute('UPDATE pois SET source_dataset_id = NULL WHERE source_dataset_id = $1', [datasetId]);
    await db.execute('UPDATE model_instances SET source_layer_id = NULL WHERE source_layer_id = $1', [datasetId]);
    await db.execute('DELETE FROM datasets WHERE id = $1', [datasetId]);
    if (projectId !== undefined) await clearExtentWhenNoTerrain(db, projectId);
  });
}
