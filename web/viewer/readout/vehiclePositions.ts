// How the viewer picks vehicle positions and vehicles.
import type { Vehicle, VehicleState } from '../../fleet';
import { isValidFix, type Fix } from '../projectCentre';

export interface TracePoint {
  lat: number;
  lon: number;
  /** Ms since the epoch. */
  timestamp: number;
}

export interface VehicleTrace<P extends TracePoint = TracePoint> {
  vehicleId: string;
  points: readonly P[];
}

const fixOf = (at: Fix): Fix => ({ lat: at.lat, lon: at.lon });

/** The first valid fix in vehicle order; entries without a state are skipped. */
export function firstValidFix(states: readonly (Pick<VehicleState, 'lat' | 'lon'> | null | undefined)[]): Fix | null {
  const found = states.find((state) => isValidFix(state));
  return found ? fixOf(found) : null;
}

/** The first valid point of the first trace that has one. */
export function firstValidTracePoint(traces: readonly { points: readonly Pick<TracePoint, 'lat' | 'lon'>[] }[]): Fix | null {
  for (const trace of traces) {
    const found = trace.points.find((point) => isValidFix(point));
    if (found) return fixOf(found);
  }
  return null;
}

/** A replayed state is never old. */
export function fixAgeMs(source: string, fixTime: number, now: number): number {
  return source === 'replay' ? 0 : now - fixTime;
}

/** Across the vehicle's traces, the last point with the latest time. */
export function lastTracePoint<P extends TracePoint>(traces: readonly VehicleTrace<P>[], vehicleId: string): P | null {
  let latest: P | null = null;
  for (const trace of traces) {
    if (trace.vehicleId !== vehicleId || trace.points.length === 0) continue;
    const last = trace.points[trace.points.length - 1];
    if (!latest || last.timestamp > latest.timestamp) latest = last;
  }
  return latest;
}

export interface MarkingEntry {
  config: Pick<Vehicle, 'id' | 'type'>;
  etat: VehicleState;
}

/** The vehicle a point marked from the mission watch goes under. */
export function markingVehicle<E extends MarkingEntry>(entries: readonly E[], followedId: string | null): E | null {
  return (
    entries.find((entry) => followedId !== null && entry.config.id === followedId) ??
    entries.find((entry) => entry.config.type === 'rov') ??
    entries[0] ??
    null
  );
}

/** Each project vehicle, in order, takes the first unused demonstration vehicle of its name and type. */
export function matchDemoVehicles<D extends Pick<Vehicle, 'name' | 'type'>>(
  vehicles: readonly Pick<Vehicle, 'id' | 'name' | 'type'>[],
  demoVehicles: readonly D[],
): Map<string, D> {
  const used = new Set<number>();
  const matched = new Map<string, D>();
  for (const vehicle of vehicles) {
    const at = demoVehicles.findIndex((demo, i) => !used.has(i) && demo.name === vehicle.name && demo.type === vehicle.type);
    if (at < 0) continue;
    used.add(at);
    matched.set(vehicle.id, demoVehicles[at]);
  }
  return matched;
}
