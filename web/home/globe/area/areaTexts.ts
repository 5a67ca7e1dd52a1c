import { parseLocaleNumber } from '../../../shell';
import {
  GEBCO_LIMITS_TEXT,
  GEBCO_MAX_ABS_LATITUDE,
  GEBCO_MAX_AREA_KM2,
  GEBCO_MAX_CELLS,
  GEBCO_MAX_SIDE_KM,
  GEBCO_NEAR_LIMIT_RATIO,
  gebcoCellMeters,
  type GebcoSelectionCheck,
} from '../../../terrain';
import type { GlobeBounds } from '../../homeGlobe';

export interface TypedBounds {
  north: string;
  south: string;
  west: string;
  east: string;
}

export type TypedResult = { bounds: GlobeBounds; error: null } | { bounds: null; error: string | null };

/** Four typed texts read as bounds, or the first error in the fixed order (none while a field is empty). */
export function readTypedBounds(typed: TypedBounds): TypedResult {
  const texts = [typed.north, typed.south, typed.west, typed.east];
  if (texts.some((t) => t.trim() === '')) return { bounds: null, error: null };
  const [north, south, west, east] = texts.map((t) => parseLocaleNumber(t) ?? NaN);
  if (![north, south, west, east].every(Number.isFinite)) return { bounds: null, error: 'Enter numeric coordinates.' };
  if (south < -90 || north > 90) return { bounds: null, error: 'Latitude must be between -90 and 90.' };
  if (west < -180 || east > 180) return { bounds: null, error: 'Longitude must be between -180 and 180.' };
  if (north <= south) return { bounds: null, error: 'North must be greater than South.' };
  if (east <= west) return { bounds: null, error: 'East must be greater than West.' };
  return { bounds: { latMin: south, latMax: north, lonMin: west, lonMax: east }, error: null };
}

export const typedFromBounds = (b: GlobeBounds | null): TypedBounds =>
  b
    ? { north: b.latMax.toFixed(4), south: b.latMin.toFixed(4), west: b.lonMin.toFixed(4), east: b.lonMax.toFixed(4) }
    : { north: '', south: '', west: '', east: '' };

/** Why a selection is refused, in the fixed order. */
export function refusalText(bounds: GlobeBounds, check: GebcoSelectionCheck): string | null {
  if (check.ok) return null;
  const size = check.size;
  if (size && (size.widthKm > GEBCO_MAX_SIDE_KM || size.heightKm > GEBCO_MAX_SIDE_KM || size.areaKm2 > GEBCO_MAX_AREA_KM2))
    return `Too large: keep it ${GEBCO_LIMITS_TEXT}.`;
  if (size && size.cellCount > GEBCO_MAX_CELLS) return 'Too many cells: keep the grid under 1,000,000.';
  const values = [bounds.latMin, bounds.latMax, bounds.lonMin, bounds.lonMax];
  if (!values.every(Number.isFinite)) return 'These coordinates are not valid.';
  if (bounds.latMin === bounds.latMax || bounds.lonMin === bounds.lonMax) return 'Draw a rectangle with two distinct corners.';
  if (Math.abs(bounds.latMin) > GEBCO_MAX_ABS_LATITUDE || Math.abs(bounds.latMax) > GEBCO_MAX_ABS_LATITUDE)
    return 'Too close to a pole: stay between 80° S and 80° N.';
  return check.reason.split('\n')[0];
}

const sizeNumber = (value: number) => (value >= 10 ? Math.round(value).toLocaleString('en-US') : value.toFixed(1));

export const sizeText = (s: { widthKm: number; heightKm: number; areaKm2: number }) =>
  `${sizeNumber(s.widthKm)} × ${sizeNumber(s.heightKm)} km · ${sizeNumber(s.areaKm2)} km²`;

/** The mean GEBCO cell side at that latitude: to 10 m from 100 m up, else to 1 m. */
export function cellSizeMeters(lat: number): number {
  const { lonMeters, latMeters } = gebcoCellMeters(lat);
  const mean = (lonMeters + latMeters) / 2;
  return mean >= 100 ? Math.round(mean / 10) * 10 : Math.round(mean);
}

export function legendText(bounds: GlobeBounds, check: GebcoSelectionCheck): string {
  const size = check.ok ? check : check.size;
  const cells = `15″ cells, about ${cellSizeMeters((bounds.latMin + bounds.latMax) / 2)} m`;
  return size ? `${sizeText(size)} · ${cells}` : cells;
}

export function nearLimitText(check: GebcoSelectionCheck): string | null {
  if (!check.ok || check.cellCount <= GEBCO_NEAR_LIMIT_RATIO * GEBCO_MAX_CELLS) return null;
  return `Grid ${check.lonSamples} × ${check.latSamples}, near the 1,000,000-cell limit`;
}

const degree = (value: number, positive: string, negative: string) => {
  const v = Object.is(value, -0) ? 0 : value;
  return `${Math.abs(v).toFixed(3)}° ${v < 0 ? negative : positive}`;
};

export const latitudeRange = (b: GlobeBounds) => `${degree(b.latMin, 'N', 'S')} – ${degree(b.latMax, 'N', 'S')}`;
export const longitudeRange = (b: GlobeBounds) => `${degree(b.lonMin, 'E', 'W')} – ${degree(b.lonMax, 'E', 'W')}`;

export const terrainName = (b: GlobeBounds) =>
  `GEBCO ${((b.latMin + b.latMax) / 2).toFixed(2)}, ${((b.lonMin + b.lonMax) / 2).toFixed(2)}`;

export const phaseText = (phase: string) => `${phase.charAt(0).toUpperCase()}${phase.slice(1)}…`;
