import type { ProjectRow } from '../data';

type Bounds = Pick<ProjectRow, 'bbox_min_lat' | 'bbox_max_lat' | 'bbox_min_lon' | 'bbox_max_lon'>;

/** The area of a project's bounds in km²; null without a usable extent. */
export function projectAreaKm2(project: Bounds): number | null {
  const { bbox_min_lat: latMin, bbox_max_lat: latMax, bbox_min_lon: lonMin, bbox_max_lon: lonMax } = project;
  if (latMin === null || latMax === null || lonMin === null || lonMax === null) return null;
  const latSpan = latMax - latMin;
  let lonSpan = lonMax - lonMin;
  // Bounds across the antimeridian run from a positive minimum to a negative maximum.
  if (lonSpan < 0) lonSpan += 360;
  if (!(latSpan > 0) || !(lonSpan > 0)) return null;
  const midLat = ((latMin + latMax) / 2) * (Math.PI / 180);
  const area = latSpan * 110.574 * lonSpan * 111.32 * Math.cos(midLat);
  return Number.isFinite(area) && area > 0 ? area : null;
}

const grouped = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const oneDecimal = new Intl.NumberFormat('en-US', { minimumFractionDigits: 1, maximumFractionDigits: 1 });

/** Small areas keep a decimal so a 0.4 km² site does not read as 0. */
export function formatAreaKm2(area: number): string {
  return area > 0 && area < 10 ? oneDecimal.format(area) : grouped.format(Math.round(area));
}
