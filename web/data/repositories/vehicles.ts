import { getDatabase } from '../db/connection';
import { insertAndReadBack, nowIso, selectCount, selectOne, type Row } from './sqlHelpers';

// rowid breaks ties of equal created_at: a vehicle's default port follows its position.
export async function dbSelectVehicles<T = Row>(projectId: string): Promise<T[]> {
  return (await getDatabase()).select<T>('SELECT * FROM vehicles WHERE project_id = $1 ORDER BY created_at ASC, rowid ASC', [
    projectId,
  ]);
}

export async function dbSelectVehicle<T = Row>(id: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM vehicles WHERE id = $1', [id]);
}

export async function dbCountVehicles(projectId: string): Promise<number> {
  return selectCount(await getDatabase(), 'SELECT COUNT(*) AS n FROM vehicles WHERE project_id = $1', [projectId]);
}

const VEHICLE_COLUMNS = ['id', 'project_id', 'name', 'type', 'model_asset_id', 'color', 'created_at', 'updated_at'];

export async function dbInsertVehicle<T = Row>(row: Row): Promise<T> {
  const now = nowIso();
  return insertAndReadBack<T>(
    await getDatabase(),
    'vehicles',
    VEHICLE_COLUMNS,
    { ...row, created_at: now, updated_at: now },
    'Failed to create vehicle.',
  );
}

export async function dbUpdateVehicle(row: Row): Promise<void> {
  await (await getDatabase()).execute(
    'UPDATE vehicles SET name = $1, type = $2, model_asset_id = $3, color = $4, updated_at = $5 WHERE id = $6',
    [row.name ?? null, row.type ?? null, row.model_asset_id ?? null, row.color ?? null, nowIso(), row.id ?? null],
  );
}

// Tracks stay, unassigned; checkpoints and points keep the id.
export async function dbDeleteVehicleRows(id: string): Promise<void> {
  const db = await getDatabase();
  await db.execute('UPDATE rov_traces SET vehicle_id = NULL WHERE vehicle_id = $1', [id]);
  await db.execute('DELETE FROM coverage_footprints WHERE vehicle_id = $1', [id]);
  await db.execute('DELETE FROM sensors WHERE vehicle_id = $1', [id]);
  await db.execute('DELETE FROM vehicle_telemetry_wiring WHERE vehicle_id = $1', [id]);
  await db.execute('DELETE FROM vehicles WHERE id = $1', [id]);
}

export async function dbSelectCameraSensor<T = Row>(vehicleId: string): Promise<T | null> {
  return selectOne<T>(
    await getDatabase(),
    "SELECT * FROM sensors WHERE vehicle_id = $1 AND sensor_type = 'camera' ORDER BY created_at ASC, rowid ASC LIMIT 1",
    [vehicleId],
  );
}

const SENSOR_COLUMNS = ['id', 'vehicle_id', 'sensor_type', 'name', 'mount_transform', 'config', 'created_at'];

export async function dbInsertSensor<T = Row>(row: Row): Promise<T> {
  return insertAndReadBack<T>(
    await getDatabase(),
    'sensors',
    SENSOR_COLUMNS,
    { ...row, created_at: nowIso() },
    'Failed to create sensor.',
  );
}

export async function dbUpdateSensor(row: Row): Promise<void> {
  await (await getDatabase()).execute('UPDATE sensors SET name = $1, mount_transform = $2, config = $3 WHERE id = $4', [
    row.name ?? null,
    row.mount_transform ?? null,
    row.config ?? null,
    row.id ?? null,
  ]);
}

export async function dbSelectTelemetryWiring<T = Row>(vehicleId: string): Promise<T | null> {
  return selectOne<T>(await getDatabase(), 'SELECT * FROM vehicle_telemetry_wiring WHERE vehicle_id = $1', [vehicleId]);
}

export async function dbUpsertTelemetryWiring(row: Row): Promise<void> {
  await (await getDatabase()).execute(
    'INSERT OR REPLACE INTO vehicle_telemetry_wiring (vehicle_id, transport, simulator, updated_at) VALUES ($1, $2, $3, $4)',
    [row.vehicle_id ?? null, row.transport ?? null, row.simulator ?? null, row.updated_at ?? null],
  );
}
