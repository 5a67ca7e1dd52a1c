import type { EnuProjector } from '../../../geo';
import type { VehicleState } from '../../vehicleState';
import type { VehicleType } from '../../vehicles/vehicleTypes';
import type { RelnavSource } from '../types';

/** A projector where longitude is east and latitude north in metres, so figures read plainly. */
export const flatProjector = {
  toEnu: (lon: number, lat: number, elevation: number) => ({ east: lon, north: lat, up: elevation }),
} as unknown as EnuProjector;

export interface SyntheticVehicle {
  type?: VehicleType;
  east: number;
  north: number;
  /** Null for a vehicle without a depth. */
  depth: number | null;
  headingDeg?: number;
  valid?: boolean;
  /** Metres per second, applied by `advance`. */
  ve?: number;
  vn?: number;
}

/** Vehicles whose states the test sets, moved by a fake clock. */
export function syntheticFleet(vehicles: Record<string, SyntheticVehicle>, start = 1_000_000) {
  let now = start;
  const state = (id: string): VehicleState | null => {
    const v = vehicles[id];
    if (!v) return null;
    return {
      vehicleId: id, timestamp: now, positionTimestamp: now, lat: v.north, lon: v.east, depth: v.depth ?? 0, hasDepth: v.depth !== null,
      headingDeg: v.headingDeg ?? 0, pitchDeg: null, rollDeg: null, speedKn: null, source: 'test',
    };
  };
  const source: RelnavSource = {
    getVehicleIds: () => Object.keys(vehicles),
    getVehicleType: (id) => vehicles[id]?.type ?? null,
    getRenderState: state,
    getLatestRawState: state,
    isPositionValid: (id) => vehicles[id]?.valid !== false,
  };
  return {
    source,
    vehicles,
    now: () => now,
    /** Moves the clock and every vehicle along its velocity. */
    advance(ms: number) {
      now += ms;
      for (const v of Object.values(vehicles)) {
        v.east += ((v.ve ?? 0) * ms) / 1000;
        v.north += ((v.vn ?? 0) * ms) / 1000;
      }
    },
  };
}
