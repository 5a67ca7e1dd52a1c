import type { GlobeBounds, Occlusion } from '../homeGlobe';

export interface Size {
  width: number;
  height: number;
}

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface GlobeLayout {
  free: Box;
  canvas: Box;
  /** Vertical field of view, radians. */
  fovY: number;
}

export const BASE_FOV_Y = (60 * Math.PI) / 180;
const MAX_FOV_Y = (170 * Math.PI) / 180;
// Below this the free part is too small to centre on.
const MIN_FREE_SIDE = 200;

const covered = (value: number) => (Number.isFinite(value) && value > 0 ? value : 0);

export function freeRectangle(frame: Size, occlusion: Occlusion): Box {
  let left = covered(occlusion.gauche);
  let width = frame.width - left - covered(occlusion.droite);
  if (width < MIN_FREE_SIDE) {
    left = 0;
    width = frame.width;
  }
  let top = covered(occlusion.haut);
  let height = frame.height - top - covered(occlusion.bas);
  if (height < MIN_FREE_SIDE) {
    top = 0;
    height = frame.height;
  }
  return { left, top, width, height };
}

/** The drawing canvas centred on the free part, still covering the whole frame. */
export function layoutGlobe(frame: Size, occlusion: Occlusion): GlobeLayout {
  const free = freeRectangle(frame, occlusion);
  const cx = free.left + free.width / 2;
  const cy = free.top + free.height / 2;
  const width = 2 * Math.max(cx, frame.width - cx);
  const height = 2 * Math.max(cy, frame.height - cy);
  const canvas = { left: cx - width / 2, top: cy - height / 2, width, height };
  const ratio = Math.max(width, height) / Math.max(frame.width, frame.height, 1);
  const fovY = Math.min(MAX_FOV_Y, 2 * Math.atan(Math.tan(BASE_FOV_Y / 2) * ratio));
  return { free, canvas, fovY };
}

// The engine's single angle spans the larger side of the canvas.
const MAX_ENGINE_FOV = (179 * Math.PI) / 180;
export function engineFov(fovY: number, canvas: Size): number {
  const aspect = canvas.width / Math.max(canvas.height, 1);
  if (aspect <= 1) return fovY;
  return Math.min(MAX_ENGINE_FOV, 2 * Math.atan(Math.tan(fovY / 2) * aspect));
}

export const HOME_LON = -82.5;
export const HOME_LAT = 35;
const HOME_DISC = 0.88;
export const EARTH_MAX_RADIUS = 6378137;

/** Distance from the Earth's centre at which the disc fills 0.88 of half the smaller free side. */
export function homeDistance(layout: GlobeLayout): number {
  const radiusPx = (HOME_DISC * Math.min(layout.free.width, layout.free.height)) / 2;
  const focalPx = layout.canvas.height / 2 / Math.tan(layout.fovY / 2);
  const angular = Math.atan(radiusPx / focalPx);
  return EARTH_MAX_RADIUS / Math.sin(angular);
}

const wrapLon = (lon: number) => ((((lon + 180) % 360) + 360) % 360) - 180;
const clampLat = (lat: number) => Math.max(-90, Math.min(90, lat));

/** Bounds widened by the margin and by how much of the canvas the free part leaves. */
export function framedBounds(bounds: GlobeBounds, marge: number, layout: GlobeLayout): GlobeBounds {
  let span = bounds.lonMax - bounds.lonMin;
  if (span < 0) span += 360;
  const xScale = Math.max(1, layout.canvas.width / Math.max(layout.free.width, 1));
  const yScale = Math.max(1, layout.canvas.height / Math.max(layout.free.height, 1));
  const lonSpan = span * marge * xScale;
  const latHalf = ((bounds.latMax - bounds.latMin) / 2) * marge * yScale;
  const lonMid = bounds.lonMin + span / 2;
  const latMid = (bounds.latMin + bounds.latMax) / 2;
  const lonBounds =
    lonSpan >= 360
      ? { lonMin: -180, lonMax: 180 }
      : { lonMin: wrapLon(lonMid - lonSpan / 2), lonMax: wrapLon(lonMid + lonSpan / 2) };
  return { ...lonBounds, latMin: clampLat(latMid - latHalf), latMax: clampLat(latMid + latHalf) };
}

export const isValidPosition = (lon: number, lat: number) =>
  Number.isFinite(lon) && Number.isFinite(lat) && lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90;

export const isValidBounds = (b: GlobeBounds) =>
  isValidPosition(b.lonMin, b.latMin) && isValidPosition(b.lonMax, b.latMax) && b.latMin < b.latMax && b.lonMin !== b.lonMax;

/** Corners and edge midpoints, west to east across the antimeridian when lonMax < lonMin. */
export function outlinePoints(b: GlobeBounds): { lon: number; lat: number }[] {
  let span = b.lonMax - b.lonMin;
  if (span < 0) span += 360;
  const midLon = wrapLon(b.lonMin + span / 2);
  const midLat = (b.latMin + b.latMax) / 2;
  return [
    { lon: b.lonMin, lat: b.latMin },
    { lon: midLon, lat: b.latMin },
    { lon: b.lonMax, lat: b.latMin },
    { lon: b.lonMax, lat: midLat },
    { lon: b.lonMax, lat: b.latMax },
    { lon: midLon, lat: b.latMax },
    { lon: b.lonMin, lat: b.latMax },
    { lon: b.lonMin, lat: midLat },
  ];
}

export const FOLLOW_INSET = 12;
export function insideInset(point: { x: number; y: number }, free: Box, inset = FOLLOW_INSET): boolean {
  return (
    point.x >= free.left + inset &&
    point.x <= free.left + free.width - inset &&
    point.y >= free.top + inset &&
    point.y <= free.top + free.height - inset
  );
}

export const flightSeconds = (reducedMotion: boolean) => (reducedMotion ? 0 : 1.1);
