import type * as THREE from 'three';
import type { EnuProjector } from '../../geo';

/** What the feature surface reads of the vehicles in the scene; the vehicle pass provides it. */
export interface VehicleSide {
  /** Every vehicle and the terrain layer it is drawn on (null: the no-terrain frame). */
  layers(): ReadonlyMap<string, string | null>;
  /** The vehicle's drawn node position, or null while it is not drawn. */
  drawnPosition(vehicleId: string): THREE.Vector3 | null;
  /** The vehicle's current position in its own layer's frame, true heights, or null. */
  truePosition(vehicleId: string): THREE.Vector3 | null;
  /** Visible layer-less vehicles with a finite state, placed through the projector (true heights). */
  layerlessPositions(projector: EnuProjector): THREE.Vector3[];
  /** The vehicle's drawn model size in metres. */
  drawnSize(vehicleId: string): number;
  /** The cockpit vehicle's height above the seabed, or null outside the cockpit. */
  cockpitAltitude(): number | null;
}

export const noVehicles = (): VehicleSide => ({
  layers: () => new Map(),
  drawnPosition: () => null,
  truePosition: () => null,
  layerlessPositions: () => [],
  drawnSize: () => 0,
  cockpitAltitude: () => null,
});
