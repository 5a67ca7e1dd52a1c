import type { Vehicle, VehicleRuntime } from '../../fleet';
import { DEMO_VEHICLES, demoVehicleState, type DemoVehicle } from '../../help';
import { matchDemoVehicles } from '../readout/vehiclePositions';

export type DemoMatches = ReadonlyMap<string, DemoVehicle>;

export const matchDemo = (vehicles: readonly Vehicle[]): DemoMatches => matchDemoVehicles(vehicles, DEMO_VEHICLES);

/** The demo selects the vehicle playing ROV Alpha, else the first ROV. */
export function demoSelection(vehicles: readonly Vehicle[], matches: DemoMatches): string | null {
  const alpha = vehicles.find((vehicle) => matches.get(vehicle.id) === DEMO_VEHICLES[1]);
  return (alpha ?? vehicles.find((vehicle) => vehicle.type === 'rov'))?.id ?? null;
}

/** A matched vehicle's telemetry is computed from the time since the window opened; any other gets none. */
export function applyDemoProvider(runtime: VehicleRuntime, vehicle: Vehicle, matches: DemoMatches, mountedAt: number): void {
  const moving = { id: vehicle.id, type: vehicle.type, name: vehicle.name };
  runtime.telemetrySource.setDemoProvider(matches.has(vehicle.id) ? (now) => demoVehicleState(moving, now - mountedAt, now) : null);
}
