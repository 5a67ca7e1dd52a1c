import type { VehicleRuntime } from '../telemetry/vehicleManager';
import type { CameraConfig, TelemetryWiring, UdpTransport, Vehicle, VehicleType } from './vehicleTypes';

/** One vehicle of the project window's fleet: its runtime and its link, once its wiring is known. */
export interface FleetEntry {
  id: string;
  nom: string;
  couleur: string;
  type: VehicleType;
  runtime: VehicleRuntime;
  transport: UdpTransport;
  camera: CameraConfig | null;
}

/**
 * The listed vehicles that have a runtime and a known wiring, in list order. A vehicle whose wiring
 * is still being read is left out, so nothing can start its link on a port it does not use.
 */
export function fleetEntries(
  vehicles: readonly Vehicle[],
  runtimeOf: (id: string) => VehicleRuntime | undefined,
  wirings: ReadonlyMap<string, TelemetryWiring>,
  cameras: ReadonlyMap<string, CameraConfig>,
): FleetEntry[] {
  const entries: FleetEntry[] = [];
  for (const vehicle of vehicles) {
    const runtime = runtimeOf(vehicle.id);
    const wiring = wirings.get(vehicle.id);
    if (!runtime || !wiring) continue;
    entries.push({
      id: vehicle.id,
      nom: vehicle.name,
      couleur: vehicle.color,
      type: vehicle.type,
      runtime,
      transport: wiring.transport,
      camera: cameras.get(vehicle.id) ?? null,
    });
  }
  return entries;
}
