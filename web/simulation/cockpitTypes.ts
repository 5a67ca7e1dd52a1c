import type { CurrentVector } from './currentAtDepth';
import type { CockpitWaypoint } from './lawnmowerLines';
import type { CourantsSettings } from './simulationSettings';
import type { VehicleClassParameters } from './vehicleClasses';

/** Axes in [−1, 1]: ahead, to starboard, up, turn to starboard. */
export interface CockpitCommand {
  avant: number;
  travers: number;
  vertical: number;
  lacet: number;
  turbo: boolean;
}

export const idleCommands: Readonly<CockpitCommand> = Object.freeze({
  avant: 0,
  travers: 0,
  vertical: 0,
  lacet: 0,
  turbo: false,
});

/** Scene metres of the anchor and the cable length in metres. */
export interface TetherAnchor {
  x: number;
  y: number;
  z: number;
  longueur: number;
}

export interface CockpitSettings {
  engin: VehicleClassParameters;
  latenceMs: number;
  /** null when currents are off. */
  courants: CourantsSettings | null;
  /** null without a tether. */
  ombilical: TetherAnchor | null;
  /** m above the seabed, for the autopilot and station keeping. */
  altitudeCroisiere: number;
}

/** Seabed height y at scene (x, z), or null where unknown. */
export type Sondeur = (x: number, z: number) => number | null;

export interface CockpitPose {
  x: number;
  y: number;
  z: number;
  cap: number;
}

export interface CockpitDestination {
  nom: string;
  /** Horizontal metres. */
  distance: number;
  relevement: number;
  /** Bearing minus heading, in [−180, 180). */
  relatif: number;
  atteinte: boolean;
  rang: number;
  total: number;
}

export interface CockpitReading {
  x: number;
  y: number;
  z: number;
  cap: number;
  tangage: number;
  roulis: number;
  /** Over ground, m/s (water speed plus current). */
  vitesse: number;
  /** Horizontal through the water, m/s. */
  vitesseEau: number;
  /** Course over ground, degrees. */
  route: number;
  derive: number;
  vitesseVerticale: number;
  fond: number | null;
  altitude: number | null;
  commandes: CockpitCommand;
  duree: number;
  destination: CockpitDestination | null;
  autopilote: boolean;
  altitudeTenue: number | null;
  station: boolean;
  courant: { vitesse: number; direction: number } | null;
  ombilical: { distance: number; longueur: number; tendu: boolean; depuisCage: boolean } | null;
}

export type { CockpitWaypoint, CurrentVector };
