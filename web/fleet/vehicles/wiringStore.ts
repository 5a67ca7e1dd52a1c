import { dbSelectTelemetryWiring, dbUpsertTelemetryWiring, type Row } from '../../data';
import type { SimulatorConfig } from '../simulator/simulatorConfig';
import { isPlainObject, namingVehicle, parseStoredJson } from './storedJson';
import { vehicleName } from './vehicleStore';
import type { TelemetryWiring, UdpTransport } from './vehicleTypes';

export const BASE_TELEMETRY_PORT = 29500;
const ANY_ADDRESS = '0.0.0.0';

/** The transport of the vehicle at `position` (0-based, by creation) in its project. */
export function defaultTransport(position: number): UdpTransport {
  return { kind: 'udp', bindAddress: ANY_ADDRESS, port: BASE_TELEMETRY_PORT + Math.max(0, position) };
}

/** Shown where a vehicle has no wiring yet. */
export const STAND_IN_TRANSPORT: Readonly<UdpTransport> = Object.freeze(defaultTransport(0));

export function displayTransport(wiring: TelemetryWiring | null | undefined): UdpTransport {
  return wiring ? wiring.transport : { ...STAND_IN_TRANSPORT };
}

function transportFrom(value: unknown): UdpTransport {
  const stored = isPlainObject(value) ? value : {};
  return {
    kind: 'udp',
    bindAddress: typeof stored.bindAddress === 'string' ? stored.bindAddress : ANY_ADDRESS,
    port: typeof stored.port === 'number' ? stored.port : BASE_TELEMETRY_PORT,
  };
}

export function wiringFromRow(row: Row, vehicleLabel: string): TelemetryWiring {
  const simulator = row.simulator === null || row.simulator === undefined ? null : parseStoredJson(row.simulator, 'simulator', vehicleLabel);
  return {
    vehicleId: String(row.vehicle_id),
    transport: transportFrom(parseStoredJson(row.transport, 'transport', vehicleLabel)),
    simulator: isPlainObject(simulator) ? (simulator as unknown as SimulatorConfig) : null,
    updatedAt: String(row.updated_at),
  };
}

export async function loadTelemetryWiring(vehicleId: string): Promise<TelemetryWiring | null> {
  return namingVehicle(
    async () => {
      const row = await dbSelectTelemetryWiring(vehicleId);
      return row ? wiringFromRow(row, vehicleId) : null;
    },
    () => vehicleName(vehicleId),
  );
}

export interface WiringChange {
  vehicleId: string;
  transport: UdpTransport;
  /** Left out, the stored simulator settings stay; null removes them. */
  simulator?: SimulatorConfig | null;
}

/** Rewrites the whole row. */
export async function saveTelemetryWiring(change: WiringChange): Promise<TelemetryWiring> {
  const simulator = change.simulator !== undefined ? change.simulator : ((await loadTelemetryWiring(change.vehicleId))?.simulator ?? null);
  const wiring: TelemetryWiring = {
    vehicleId: change.vehicleId,
    transport: { kind: 'udp', bindAddress: change.transport.bindAddress, port: change.transport.port },
    simulator,
    updatedAt: new Date().toISOString(),
  };
  await dbUpsertTelemetryWiring({
    vehicle_id: wiring.vehicleId,
    transport: JSON.stringify(wiring.transport),
    simulator: simulator === null ? null : JSON.stringify(simulator),
    updated_at: wiring.updatedAt,
  });
  return wiring;
}

/**
 * The vehicle's wiring, writing the default for its position in the project's list when it has
 * none. A vehicle missing from the list (position −1) takes position 0; after a deletion a copy's
 * default port can therefore equal another vehicle's.
 */
export async function ensureTelemetryWiring(vehicle: { id: string }, position: number): Promise<TelemetryWiring> {
  const stored = await loadTelemetryWiring(vehicle.id);
  if (stored) return stored;
  return saveTelemetryWiring({ vehicleId: vehicle.id, transport: defaultTransport(position), simulator: null });
}
