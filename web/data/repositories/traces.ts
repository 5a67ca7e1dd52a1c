import { getDatabase } from '../db/connection';
import { insertAndReadBack, insertStatement, nowIso, rowValues, selectOne, type Row } from './sqlHelpers';

export async function dbSelectTraces<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>('SELECT * FROM rov_traces WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC', [
    projectId,
  ]);
}

export async function dbSelectTrace<T = Row>(id: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM rov_traces WHERE id = $1', [id]);
}

const TRACE_COLUMNS = [
  'id',
  'project_id',
  'name',
  'points',
  'video_path',
  'video_offset_ms',
  'video_source_kind',
  'vehicle_id',
  'created_at',
];

export async function dbInsertTrace<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'rov_traces',
    TRACE_COLUMNS,
    { ...row, created_at: nowIso() },
    'Failed to create ROV trace.',
  );
}

export async function dbDeleteTrace(id: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM rov_traces WHERE id = $1', [id]);
}

const CHECKPOINT_COLUMNS = ['id', 'project_id', 'vehicle_id', 'session_id', 'seq', 'first_timestamp_ms', 'points', 'video', 'created_at'];

export async function dbInsertTraceCheckpoint(row: Row): Promise<void> {
  await (await getDatabase()).execute(
    insertStatement('rov_trace_checkpoints', CHECKPOINT_COLUMNS),
    rowValues(CHECKPOINT_COLUMNS, { ...row, created_at: nowIso() }),
  );
}

export async function dbSelectTraceCheckpoints<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>(
    'SELECT * FROM rov_trace_checkpoints WHERE project_id = $1 ORDER BY session_id ASC, seq ASC',
    [projectId],
  );
}

// Whatever its project: a session id is unique across projects.
export async function dbDeleteCheckpointSession(sessionId: string): Promise<void> {
  await (await getDatabase()).execute('DELETE FROM rov_trace_checkpoints WHERE session_id = $1', [sessionId]);
}
