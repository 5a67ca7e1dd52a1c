import { dbCountVehicles, dbDeleteVehicleRows, dbInsertVehicle, dbSelectVehicle, dbSelectVehicles, dbUpdateVehicle, type Row } from '../../data';
import { insertOrFail } from './insertOrFail';
import { BOOTSTRAP_VEHICLE_NAME, DEFAULT_VEHICLE_ID, VEHICLE_COLORS, type Vehicle, type VehicleType } from './vehicleTypes';

export function vehicleFromRow(row: Row): Vehicle {
  return {
    id: String(row.id),
    projectId: String(row.project_id),
    name: String(row.name),
    type: row.type === 'vessel' ? 'vessel' : 'rov',
    modelAssetId: typeof row.model_asset_id === 'string' ? row.model_asset_id : null,
    color: typeof row.color === 'string' && row.color !== '' ? row.color : VEHICLE_COLORS[0],
    createdAt: String(row.created_at),
    updatedAt: String(row.updated_at),
  };
}

/** The project's vehicles, oldest first: a vehicle's position gives its default port. */
export async function listVehicles(projectId: string): Promise<Vehicle[]> {
  return (await dbSelectVehicles(projectId)).map(vehicleFromRow);
}

export async function vehicleName(id: string): Promise<string | null> {
  const row = await dbSelectVehicle(id);
  return row ? String(row.name) : null;
}

export interface NewVehicle {
  id?: string;
  projectId: string;
  name?: string;
  type: VehicleType;
  modelAssetId: string | null;
  color?: string;
}

export async function createVehicle(input: NewVehicle): Promise<Vehicle> {
  const n = await dbCountVehicles(input.projectId);
  const row = await insertOrFail(
    () =>
      dbInsertVehicle({
    id: input.id ?? crypto.randomUUID(),
    project_id: input.projectId,
    name: input.name ?? `Vehicle ${n + 1}`,
    type: input.type,
    model_asset_id: input.modelAssetId,
    color: input.color ?? VEHICLE_COLORS[n % VEHICLE_COLORS.length],
      }),
    'Failed to create vehicle.',
  );
  return vehicleFromRow(row);
}

/** Writes name, type, model and colour. */
export async function saveVehicle(vehicle: Vehicle): Promise<void> {
  await dbUpdateVehicle({
    id: vehicle.id,
    name: vehicle.name,
    type: vehicle.type,
    model_asset_id: vehicle.modelAssetId,
    color: vehicle.color,
  });
}

/** The vehicle's tracks stay, with no vehicle; its footprints, sensors and wiring go with it. */
export async function deleteVehicle(id: string): Promise<void> {
  await dbDeleteVehicleRows(id);
}

/** Neither camera nor wiring is copied: the copy takes its own defaults when first loaded. */
export async function duplicateVehicle(vehicle: Vehicle): Promise<Vehicle> {
  return createVehicle({
    projectId: vehicle.projectId,
    name: `${vehicle.name} copy`,
    type: vehicle.type,
    modelAssetId: vehicle.modelAssetId,
    color: vehicle.color,
  });
}

/** The project's vehicles, after creating "ROV 1" when it has none, so a project always has one. */
export async function ensureBootstrapVehicle(projectId: string): Promise<Vehicle[]> {
  const vehicles = await listVehicles(projectId);
  if (vehicles.length > 0) return vehicles;
  const bootstrap = { projectId, name: BOOTSTRAP_VEHICLE_NAME, type: 'rov' as const, modelAssetId: null, color: VEHICLE_COLORS[0] };
  try {
    return [await createVehicle({ ...bootstrap, id: DEFAULT_VEHICLE_ID })];
  } catch {
    // Another project of this database already owns the id "default".
    return [await createVehicle(bootstrap)];
  }
}
