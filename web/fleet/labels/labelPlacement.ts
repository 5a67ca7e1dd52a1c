// Where the vehicle labels, markers and leader lines go on screen, as pure functions so the
// frame loop stays a thin writer.
import type { VehicleType } from '../vehicles/vehicleTypes';

export const LABEL_REFRESH_MS = 250;
export const MARKER_PX = 20;
export const VESSEL_MARKER_BELOW_PX = 10;
export const HALO_ABOVE_PX = 40;
export const HALO_MAX_PX = 104;
export const GHOST_MARKER_PX = 18;
export const SIDE_MARGIN_PX = 8;
export const LABEL_LIFT_PX = 9;
export const MIN_GAP_PX = 15;
export const HALF_SIZE_CAP_PX = 30;
export const MIN_HIT_RADIUS_PX = 12;
export const OBSTACLE_MARGIN_PX = 4;
export const VERTICAL_TOLERANCE_PX = 0.5;
export const MAX_PLACEMENT_PASSES = 64;

export interface Marker {
  size: number;
  halo: boolean;
}

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Band {
  start: number;
  end: number;
}

/** The marker a vehicle gets at its on-screen size: vessels only while too small to see. */
export function vehicleMarker(type: VehicleType, taillePx: number): Marker | null {
  if (type === 'vessel') return taillePx < VESSEL_MARKER_BELOW_PX ? { size: MARKER_PX, halo: false } : null;
  if (type === 'rov' && taillePx > HALO_ABOVE_PX) return { size: Math.min(Math.round(taillePx) + 8, HALO_MAX_PX), halo: true };
  return { size: MARKER_PX, halo: false };
}

/** A ghost's marker is always the small drawing, under the same rule of who gets one. */
export function ghostMarker(type: VehicleType, taillePx: number): Marker | null {
  return vehicleMarker(type, taillePx) ? { size: GHOST_MARKER_PX, halo: false } : null;
}

/** The strip of the view the side panels leave uncovered, less the margins. */
export function freeBand(width: number, occludedLeft: number, occludedRight: number): Band {
  return {
    start: Math.max(0, occludedLeft) + SIDE_MARGIN_PX,
    end: width - Math.max(0, occludedRight) - SIDE_MARGIN_PX,
  };
}

export const labelRadius = (marker: Marker | null, taillePx: number): number =>
  marker ? marker.size / 2 : Math.min(taillePx / 2, HALF_SIZE_CAP_PX);

export const labelGap = (radius: number): number => Math.max(MIN_GAP_PX, radius + 5);

/** The label's left edge: right of the point, else left of it, else as near as the band allows. */
export function labelLeft(x: number, gap: number, width: number, band: Band): number {
  const right = x + gap;
  if (right >= band.start && right + width <= band.end) return right;
  const left = x - gap - width;
  if (left >= band.start && left + width <= band.end) return left;
  const room = band.end - band.start;
  if (room < width) return band.start + (room - width) / 2;
  const centre = x + gap + width / 2;
  return Math.min(Math.max(centre - width / 2, band.start), band.end - width);
}

export const markerRect = (x: number, y: number, size: number): Rect => ({ left: x - size / 2, top: y - size / 2, width: size, height: size });

function overlaps(a: Rect, b: Rect): boolean {
  const m = OBSTACLE_MARGIN_PX;
  const v = OBSTACLE_MARGIN_PX - VERTICAL_TOLERANCE_PX;
  return a.left < b.left + b.width + m && a.left + a.width > b.left - m && a.top < b.top + b.height + v && a.top + a.height > b.top - v;
}

export interface LabelInput {
  x: number;
  y: number;
  width: number;
  height: number;
  /** Half the marker, else the capped half size. */
  radius: number;
}

/**
 * Places every label beside its point, then lifts overlapping ones from the lowest on screen
 * upwards, each placed label becoming an obstacle for the next. Whole pixels.
 */
export function placeLabels(labels: readonly LabelInput[], obstacles: readonly Rect[], band: Band): Rect[] {
  const placed: Rect[] = labels.map((label) => ({
    left: labelLeft(label.x, labelGap(label.radius), label.width, band),
    top: label.y - LABEL_LIFT_PX,
    width: label.width,
    height: label.height,
  }));
  const order = placed.map((_, i) => i).sort((a, b) => placed[b].top + placed[b].height - (placed[a].top + placed[a].height) || a - b);
  const blocking = [...obstacles];
  for (const i of order) {
    const rect = placed[i];
    for (let pass = 0; pass < MAX_PLACEMENT_PASSES; pass++) {
      let moved = false;
      for (const obstacle of blocking) {
        if (!overlaps(rect, obstacle)) continue;
        rect.top = obstacle.top - OBSTACLE_MARGIN_PX - rect.height;
        moved = true;
      }
      if (!moved) break;
    }
    blocking.push(rect);
  }
  return placed.map((rect) => ({ ...rect, left: Math.round(rect.left), top: Math.round(rect.top) }));
}

export interface Segment {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

/** From the marker's edge to the nearest point of the label; none while the label sits close. */
export function leaderLine(x: number, y: number, radius: number, gap: number, rect: Rect): Segment | null {
  const nx = Math.min(Math.max(x, rect.left), rect.left + rect.width);
  const ny = Math.min(Math.max(y, rect.top), rect.top + rect.height);
  const distance = Math.hypot(nx - x, ny - y);
  if (distance <= Math.max(gap + 3, radius + 2)) return null;
  return { x1: x + ((nx - x) / distance) * radius, y1: y + ((ny - y) / distance) * radius, x2: nx, y2: ny };
}

export interface HitTarget {
  id: string;
  x: number;
  y: number;
  radius: number;
  hasMarker: boolean;
  rect: Rect | null;
}

export const hitRadius = (radius: number, hasMarker: boolean): number =>
  hasMarker ? Math.max(MIN_HIT_RADIUS_PX, radius + 2) : Math.max(MIN_HIT_RADIUS_PX, radius);

/** The vehicle under the pointer: the nearest hit circle, else a label, else none. */
export function hoveredVehicle(px: number, py: number, targets: readonly HitTarget[]): string | null {
  let best: string | null = null;
  let bestDistance = Infinity;
  for (const t of targets) {
    const d = Math.hypot(px - t.x, py - t.y);
    if (d <= hitRadius(t.radius, t.hasMarker) && d < bestDistance) {
      best = t.id;
      bestDistance = d;
    }
  }
  if (best !== null) return best;
  const under = targets.find(
    ({ rect }) => rect !== null && px >= rect.left && px <= rect.left + rect.width && py >= rect.top && py <= rect.top + rect.height,
  );
  return under?.id ?? null;
}
