import { vi } from 'vitest';
import { dbInsertProject, dbInsertVehicle, getDatabase } from '../../data';
import type { VehicleState } from '../../fleet/vehicleState';
import type { TraceSample } from './types';

// Shared by the recording's tests: a project with a vehicle, a moving state, the stored rows.

let vehicles = 0;
export async function newVehicle(projectId?: string) {
  const project = projectId ?? (await dbInsertProject('Survey', '')).id;
  const vehicleId = `rov-${++vehicles}`;
  await dbInsertVehicle({ id: vehicleId, project_id: project, name: 'ROV 1', type: 'rov', model_asset_id: null, color: '#3b82f6' });
  return { projectId: project, vehicleId };
}

/** A fresh fix at every call, as a live link gives. */
export const liveState = (): VehicleState => ({
  vehicleId: 'rov',
  timestamp: Date.now(),
  lat: 43.1,
  lon: 5.9,
  depth: 40,
  hasDepth: true,
  headingDeg: 90,
  pitchDeg: 1,
  rollDeg: null,
  speedKn: 0.4,
  source: 'GGA',
});

export interface CheckpointRow {
  session_id: string;
  vehicle_id: string | null;
  seq: number;
  first_timestamp_ms: number;
  points: string;
}

export async function checkpointRows(projectId: string): Promise<CheckpointRow[]> {
  return (await getDatabase()).select<CheckpointRow>(
    'SELECT session_id, vehicle_id, seq, first_timestamp_ms, points FROM rov_trace_checkpoints WHERE project_id = $1 ORDER BY seq',
    [projectId],
  );
}

export const rowSamples = (rows: CheckpointRow[]): TraceSample[] => rows.flatMap((r) => JSON.parse(r.points) as TraceSample[]);

/** Faked intervals and clock; the data layer's own timeouts stay real. */
export function fakeClock(startIso = '2026-03-05T14:00:00.000Z') {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
  vi.setSystemTime(new Date(startIso));
}
