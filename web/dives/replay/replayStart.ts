import type { VehicleType } from '../../fleet/vehicles/vehicleTypes';
import type { VehicleState } from '../../fleet/vehicleState';
import type { Dive } from '../dives';
import { noVehicleColor, shortVehicleName } from '../labels';
import type { Trace } from '../recording/types';
import type { DivePlayer } from './DivePlayer';

/** Why a track cannot be replayed on this vehicle now, or null. */
export function trackReplayRefusal(vehicleName: string, linkStatus: string, demo: boolean): string | null {
  if (linkStatus !== 'receiving' && linkStatus !== 'stale') return null;
  return demo ? `${vehicleName} is flown by the demo: replay on another vehicle` : `${vehicleName} is live: stop its link to replay`;
}

/** What the scene needs to draw a ghost; the scene's own spec has these members. */
export interface ReplayGhostSpec {
  nom: string;
  couleur: string;
  type: VehicleType;
  etat: () => VehicleState | null;
  layerId: string | null;
}

export interface GhostVehicle {
  id: string;
  nom: string;
  couleur?: string | null;
  type?: VehicleType | null;
}

export function diveGhostSpec(
  trace: Trace,
  dive: Dive,
  vehicles: readonly GhostVehicle[],
  player: DivePlayer,
  layerId: string | null,
): { key: string; spec: ReplayGhostSpec } {
  const vehicle = vehicles.find((v) => v.id === trace.vehicleId);
  return {
    key: `fantome:${trace.id}`,
    spec: {
      nom: `${shortVehicleName(vehicle?.nom ?? 'Vehicle')} · ${dive.nom.trim() || 'Untitled dive'}`,
      couleur: vehicle?.couleur || noVehicleColor,
      type: vehicle?.type ?? 'rov',
      etat: () => player.etat(trace.id),
      layerId,
    },
  };
}
