import { dbSelectVehicle } from '../../data';

// rov_traces.vehicle_id is an enforced reference, and an id such as "default" can name another
// project's vehicle: a track keeps its vehicle only when it is one of the project's own.
export async function vehicleOfProject(projectId: string, vehicleId: string | null): Promise<string | null> {
  if (vehicleId === null) return null;
  const row = await dbSelectVehicle<{ project_id: string }>(vehicleId);
  return row?.project_id === projectId ? vehicleId : null;
}
