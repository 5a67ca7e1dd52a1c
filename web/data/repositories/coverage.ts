import type { BindValue } from '../../shell/bridge';
import { getDatabase } from '../db/connection';
import { insertStatement, nowIso, rowValues, type Row } from './sqlHelpers';

export async function dbSelectCoverageFootprints<T = Row>(projectId: string, vehicleId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM coverage_footprints WHERE project_id = $1 AND vehicle_id = $2 ORDER BY seq ASC',
    [projectId, vehicleId],
  );
}

/** One page of a vehicle's footprints in (seq, rowid) order, after the given key (null: from the start). */
export async function dbSelectCoverageFootprintPage<T = Row>(
  projectId: string,
  vehicleId: string,
  afterSeq: BindValue,
  afterRowid: number | null,
  limit: number,
): Promise<T[]> {
  const columns = 'rowid AS row_id, seq, timestamp_ms, corners, connected_to_prev';
  const db = await getDatabase();
  if (afterRowid === null) {
    return db.select<T>(
      `SELECT ${columns} FROM coverage_footprints WHERE project_id = $1 AND vehicle_id = $2 ORDER BY seq ASC, rowid ASC LIMIT $3`,
      [projectId, vehicleId, limit],
    );
  }
  return db.select<T>(
    `SELECT ${columns} FROM coverage_footprints WHERE project_id = $1 AND vehicle_id = $2 AND (seq, rowid) > ($3, $4)
     ORDER BY seq ASC, rowid ASC LIMIT $5`,
    [projectId, vehicleId, afterSeq, afterRowid, limit],
  );
}

// 0 for a vehicle without footprints, else one past the highest seq.
export async function dbSelectNextCoverageSeq(projectId: string, vehicleId: string): Promise<number> {
  const rows = await (await getDatabase()).select<{ max_seq: number | null }>(
    'SELECT MAX(seq) AS max_seq FROM coverage_footprints WHERE project_id = $1 AND vehicle_id = $2',
    [projectId, vehicleId],
  );
  const max = rows[0]?.max_seq ?? null;
  return max === null ? 0 : max + 1;
}

const FOOTPRINT_COLUMNS = ['id', 'project_id', 'vehicle_id', 'seq', 'timestamp_ms', 'corners', 'connected_to_prev', 'created_at'];

export async function dbInsertCoverageFootprints(rows: readonly Row[], createdAt = nowIso()): Promise<void> {
  if (rows.length === 0) return;
  const db = await getDatabase();
  const now = createdAt;
  const statement = insertStatement('coverage_footprints', FOOTPRINT_COLUMNS);
  for (const row of rows) await db.execute(statement, rowValues(FOOTPRINT_COLUMNS, { ...row, created_at: now }));
}

export async function dbDeleteCoverageFootprints(projectId: string, vehicleId: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM coverage_footprints WHERE project_id = $1 AND vehicle_id = $2', [
    projectId,
    vehicleId,
  ]);
}
