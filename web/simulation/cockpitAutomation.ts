import { bearingDeg, DEG, wrapDifference } from './angles';
import { idleCommands, type CockpitCommand, type CockpitSettings, type CockpitWaypoint, type CurrentVector } from './cockpitTypes';
import { clamp } from './numbers';

/** What the automation reads and changes of the simulator. */
export interface AutomationState {
  x: number;
  y: number;
  z: number;
  cap: number;
  u: number;
  fond: number | null;
  commandes: CockpitCommand;
  route: CockpitWaypoint[];
  indexRoute: number;
  autopilote: boolean;
  atteinte: boolean;
  station: { x: number; z: number } | null;
  altitudeTenue: number | null;
  reglages: CockpitSettings;
  courantIci: CurrentVector;
}

export const ARRIVAL_RADIUS_M = 10;
const MAX_CRAB_DEG = 60;
const CRUISE_GAIN = 0.5;
const STATION_GAIN = 0.35;
const HOLD_GAIN = 0.6;

function cruiseVertical(s: AutomationState, altitude: number | null): number {
  return altitude === null ? 0 : clamp((s.reglages.altitudeCroisiere - altitude) * CRUISE_GAIN, -1, 1);
}

function stationKeeping(s: AutomationState, station: { x: number; z: number }, altitude: number | null): CockpitCommand {
  const dx = station.x - s.x;
  const dz = station.z - s.z;
  const c = s.cap * DEG;
  const ahead = dx * Math.sin(c) - dz * Math.cos(c);
  const starboard = dx * Math.cos(c) + dz * Math.sin(c);
  return {
    avant: clamp(STATION_GAIN * ahead, -1, 1),
    travers: clamp(STATION_GAIN * starboard, -1, 1),
    vertical: cruiseVertical(s, altitude),
    lacet: 0,
    turbo: false,
  };
}

function autopilot(s: AutomationState, altitude: number | null): CockpitCommand {
  let target = s.route[s.indexRoute];
  let dx = 0, dz = 0, distance = 0;
  while (target) {
    dx = target.x - s.x;
    dz = target.z - s.z;
    distance = Math.sqrt(dx * dx + dz * dz);
    if (distance >= ARRIVAL_RADIUS_M) break;
    if (s.indexRoute + 1 < s.route.length) {
      s.indexRoute += 1;
      target = s.route[s.indexRoute];
    } else {
      s.autopilote = false;
      s.atteinte = true;
      s.station = { x: target.x, z: target.z };
      return stationKeeping(s, s.station, altitude);
    }
  }
  if (!target) {
    s.autopilote = false;
    return { ...idleCommands };
  }
  const last = s.indexRoute === s.route.length - 1;
  // Bearing β of the waypoint: sin β = dx / D, cos β = −dz / D (D ≥ the arrival radius).
  const sinB = dx / distance, cosB = -dz / distance;
  const P = s.reglages.engin;
  // Positive when the current pushes to the right of the track: crab to the left of it.
  const cross = s.courantIci.est * cosB - s.courantIci.nord * sinB;
  const reference = Math.max(s.u, 0.5 * P.avant, 0.05);
  const crab = Math.asin(clamp(cross / reference, -1, 1)) / DEG;
  const error = wrapDifference(bearingDeg(dx, dz) - clamp(crab, -MAX_CRAB_DEG, MAX_CRAB_DEG) - s.cap);
  const far = last ? distance > 40 : distance > 25;
  return {
    avant: Math.abs(error) > 60 ? 0.15 : far ? 1 : last ? 0.4 : 0.6,
    travers: 0,
    vertical: cruiseVertical(s, altitude),
    lacet: clamp(error / 25, -1, 1),
    turbo: distance > 400 && Math.abs(error) < 15,
  };
}

/** The command flown this step: the autopilot's, station keeping's, or the pilot's with the altitude hold.
 * Runs before the step moves the vehicle, so the seabed is the previous step's. */
export function automatedCommand(s: AutomationState): CockpitCommand {
  const altitude = s.fond === null ? null : s.y - s.fond;
  if (s.autopilote) return autopilot(s, altitude);
  if (s.station) return stationKeeping(s, s.station, altitude);
  const manual = { ...s.commandes };
  if (s.altitudeTenue !== null && manual.vertical === 0 && altitude !== null) {
    manual.vertical = clamp((s.altitudeTenue - altitude) * HOLD_GAIN, -1, 1);
  }
  return manual;
}
