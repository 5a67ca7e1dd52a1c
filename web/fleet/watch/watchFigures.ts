// What the mission watch shows of the watched vehicle, its destination and the nearest vessel.
import { isNoFix, positionAgeMs } from '../fixAge';
import type { VehicleState } from '../vehicleState';
import type { Vehicle } from '../vehicles/vehicleTypes';

export const WATCH_REFRESH_MS = 200;
export const WATCH_CLOCK_MS = 1000;
export const METRES_PER_SECOND_PER_KNOT = 0.514444;
/** Slower than this, a time to go would be meaningless. */
export const MOVING_ABOVE_MPS = 0.05;
export const ALTITUDE_ALERT_BELOW_M = 5;
export const SAME_DEPTH_WITHIN_M = 1;
export const NO_SPEED_TEXT = 'No speed in the feed';

export interface WatchEntry {
  config: Pick<Vehicle, 'id' | 'name' | 'type' | 'color'>;
  etat: VehicleState;
  x: number;
  y?: number;
  z: number;
  /** Metres above the seabed, or null off the terrain. */
  altitude: number | null;
}

/** The dive plan's place, as the window keeps it. */
export type WatchTarget = { type: 'regard' } | { type: 'vehicule'; id?: string } | { type: 'poi'; id: string } | { type: 'modele'; id: string };

export type WatchChoice = { type: 'poi' | 'modele' | 'vehicule'; id: string };

/** The members the watch reads of a point or a model instance. */
export interface WatchPlace {
  id: string;
  name: string;
  latitude: number;
  longitude: number;
  elevation: number;
}

export type LocalOf = (lon: number, lat: number) => { x: number; z: number };

/** The followed vehicle when listed, else the first ROV, else the first entry (the rule points are marked by). */
export function watchedEntry<E extends Pick<WatchEntry, 'config'>>(entries: readonly E[], followedId: string | null): E | null {
  return (
    entries.find((entry) => followedId !== null && entry.config.id === followedId) ??
    entries.find((entry) => entry.config.type === 'rov') ??
    entries[0] ??
    null
  );
}

export const speedMps = (knots: number | null): number | null => (knots === null ? null : knots * METRES_PER_SECOND_PER_KNOT);

/** Clockwise from north on the scene plane, where north is -z. */
export function bearingDeg(dx: number, dz: number): number {
  const deg = (Math.atan2(dx, -dz) * 180) / Math.PI;
  return deg < 0 ? deg + 360 : deg;
}

export interface Destination {
  nom: string;
  distanceM: number;
  bearingDeg: number;
  /** Seconds at the current speed, none while (nearly) still. */
  timeToGoS: number | null;
  /** Metres, positive down; none when unknown. */
  depthM: number | null;
}

export interface DestinationSources {
  entries: readonly WatchEntry[];
  pois: readonly WatchPlace[];
  modelInstances: readonly WatchPlace[];
  local: LocalOf;
}

function targetPosition(cible: WatchTarget, { entries, pois, modelInstances, local }: DestinationSources) {
  if (cible.type === 'regard' || cible.id === undefined) return null;
  if (cible.type === 'vehicule') {
    const entry = entries.find((e) => e.config.id === cible.id);
    return entry ? { nom: entry.config.name, x: entry.x, z: entry.z, depthM: entry.etat.hasDepth ? entry.etat.depth : null } : null;
  }
  const place = (cible.type === 'poi' ? pois : modelInstances).find((p) => p.id === cible.id);
  if (!place) return null;
  const { x, z } = local(place.longitude, place.latitude);
  return { nom: place.name, x, z, depthM: -place.elevation };
}

/** The destination relative to the watched vehicle; none when it is that vehicle or not a listed place. */
export function destinationFigures(watched: WatchEntry, cible: WatchTarget | null, sources: DestinationSources): Destination | null {
  if (!cible || (cible.type === 'vehicule' && cible.id === watched.config.id)) return null;
  const target = targetPosition(cible, sources);
  if (!target) return null;
  const dx = target.x - watched.x;
  const dz = target.z - watched.z;
  const distanceM = Math.hypot(dx, dz);
  const speed = speedMps(watched.etat.speedKn);
  return {
    nom: target.nom,
    distanceM,
    bearingDeg: bearingDeg(dx, dz),
    timeToGoS: speed !== null && speed > MOVING_ABOVE_MPS ? distanceM / speed : null,
    depthM: target.depthM,
  };
}

export interface NearestVessel {
  nom: string;
  distanceM: number;
  bearingDeg: number;
}

export function nearestVessel(entries: readonly WatchEntry[], watched: WatchEntry): NearestVessel | null {
  let best: NearestVessel | null = null;
  for (const entry of entries) {
    if (entry === watched || entry.config.id === watched.config.id || entry.config.type !== 'vessel') continue;
    const dx = entry.x - watched.x;
    const dz = entry.z - watched.z;
    const distanceM = Math.hypot(dx, dz);
    if (!best || distanceM < best.distanceM) best = { nom: entry.config.name, distanceM, bearingDeg: bearingDeg(dx, dz) };
  }
  return best;
}

/** The entries whose fix has gone old, with their age. */
export function silentEntries(entries: readonly WatchEntry[], now: number): { entry: WatchEntry; ageMs: number }[] {
  return entries.map((entry) => ({ entry, ageMs: positionAgeMs(entry.etat, now) })).filter(({ ageMs }) => isNoFix(ageMs));
}
