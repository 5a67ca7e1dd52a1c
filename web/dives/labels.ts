import type { Dive } from './dives';
import type { Trace, TraceSample } from './recording/types';

// The labels, lengths and durations every view of a dive shows alike.

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const UNTITLED = 'Untitled dive';

export const noVehicleColor = '#8b9098';

function localDate(ms: number): Date | null {
  const date = new Date(ms);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** "5 Mar" in local time; "" for an invalid time. */
export function formatDayMonth(ms: number): string {
  const date = localDate(ms);
  return date ? `${date.getDate()} ${MONTHS[date.getMonth()]}` : '';
}

const twoDigits = (value: number) => String(value).padStart(2, '0');

export function diveLabel(dive: Pick<Dive, 'nom' | 'debutMs'>): string {
  const name = dive.nom.trim() || UNTITLED;
  const day = formatDayMonth(dive.debutMs);
  return day ? `${name} · ${day}` : name;
}

// The stamp a default or recovered name ends with, e.g. "Dive · 2026-03-05 14:07".
const TRAILING_STAMP = /\s*·\s*\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/;

/** The name without its stamp, then the start's day and time: "Recovered dive · 5 Mar 14:07". */
export function diveTitle(dive: Dive): string {
  const name = dive.nom.trim().replace(TRAILING_STAMP, '').trim() || UNTITLED;
  const date = localDate(dive.debutMs);
  if (!date) return name;
  return `${name} · ${formatDayMonth(dive.debutMs)} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

export function formatDiveDuration(ms: number): string {
  if (!(ms > 0) || !Number.isFinite(ms)) return '0 s';
  const seconds = Math.round(ms / 1000);
  if (seconds < 60) return `${seconds} s`;
  const minutes = Math.round(ms / 60000);
  if (minutes < 60) return `${minutes} min`;
  return `${Math.floor(minutes / 60)} h ${twoDigits(minutes % 60)}`;
}

/** Metres under 100 m (chosen before rounding, so 99.6 m reads "100 m"), else km to one decimal. */
export function formatDiveLength(metres: number): string {
  if (!(metres > 0) || !Number.isFinite(metres)) return '0 m';
  if (metres < 100) return `${Math.round(metres)} m`;
  return `${(metres / 1000).toFixed(1)} km`;
}

const EARTH_RADIUS_M = 6371008.8;
const RADIANS = Math.PI / 180;

function haversineM(a: TraceSample, b: TraceSample): number {
  const dLat = (b.lat - a.lat) * RADIANS;
  const dLon = (b.lon - a.lon) * RADIANS;
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(a.lat * RADIANS) * Math.cos(b.lat * RADIANS) * Math.sin(dLon / 2) ** 2;
  return 2 * EARTH_RADIUS_M * Math.asin(Math.min(1, Math.sqrt(h)));
}

export interface DiveStats {
  distanceM: number;
  dureeMs: number;
}

/** The ground distance of every track, leaving out the legs across a gap in the recording. */
export function diveStats(dive: Dive): DiveStats {
  let distanceM = 0;
  for (const trace of dive.traces) {
    const points = trace.points;
    for (let i = 1; i < points.length; i += 1) {
      if (points[i].gapBefore) continue;
      const leg = haversineM(points[i - 1], points[i]);
      // A sample without a position adds nothing rather than spoiling the whole total.
      if (Number.isFinite(leg)) distanceM += leg;
    }
  }
  const span = dive.finMs - dive.debutMs;
  return { distanceM, dureeMs: Number.isFinite(span) ? Math.max(0, span) : 0 };
}

const HULL_WORDS = new Set(['vessel', 'ship', 'boat']);
const TYPE_PREFIXES = new Set(['rov', 'auv', 'asv', 'usv', 'hrov', 'rv', 'r/v', 'uuv']);

/** "ROV Falcon" reads "Falcon", "Survey vessel" reads "Vessel". */
export function shortVehicleName(name: string): string {
  const trimmed = name.trim();
  const words = trimmed.split(/\s+/);
  if (words.length < 2) return trimmed;
  if (TYPE_PREFIXES.has(words[0].toLowerCase())) return words.slice(1).join(' ');
  const last = words[words.length - 1].toLowerCase();
  if (HULL_WORDS.has(last)) return last[0].toUpperCase() + last.slice(1);
  return words.join(' ');
}

/** "Falcon, vessel": a hull word after the first name reads in lower case. */
export function joinVehicleNames(names: readonly string[]): string {
  return names.map((name, index) => (index > 0 && HULL_WORDS.has(name.toLowerCase()) ? name.toLowerCase() : name)).join(', ');
}

/** A vehicle as the dive views and exports know it. */
export interface DiveVehicle {
  id: string;
  nom: string;
  couleur: string;
}

export function trackVehicleLabel(track: Pick<Trace, 'vehicleId'>, vehicles: readonly Pick<DiveVehicle, 'id' | 'nom'>[]): string {
  if (track.vehicleId == null) return 'Unassigned';
  return vehicles.find((vehicle) => vehicle.id === track.vehicleId)?.nom ?? 'Unknown vehicle';
}
