import type { FleetLinks } from '../telemetry/linksOn';
import type { FleetEntry } from '../vehicles/fleetEntry';

/**
 * The links-on view of the fleet, reading the latest list on every call: only listed vehicles
 * with a runtime, never one the manager still holds for a vehicle the project no longer lists.
 */
export function linksFleet(entries: () => readonly FleetEntry[]): FleetLinks {
  return {
    getVehicleIds: () => entries().map((entry) => entry.id),
    getRuntime: (id) => entries().find((entry) => entry.id === id)?.runtime,
  };
}
