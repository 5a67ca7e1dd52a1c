import { normalizeDegrees } from '../nmea/fields';
import type { DepthMode, RouteSettings } from './simulatorConfig';

export interface RoutePoint {
  x: number;
  z: number;
}

export interface Route {
  waypoints: RoutePoint[];
  closed: boolean;
}

export type SampleHeight = (x: number, z: number) => number | null;

const MIN_LOOP_POINTS = 8;
const EPSILON = 1e-9;

/** Circles and ellipses start north of the centre and run clockwise seen from above; lawnmower lanes alternate. */
export function buildRoute(settings: RouteSettings): Route {
  const { centerX, centerZ, radiusX, radiusZ } = settings;
  if (settings.shape === 'lawnmower') {
    const spacing = Math.max(settings.laneSpacing, 1);
    const lanes = Math.max(Math.floor((2 * radiusZ) / spacing), 1);
    const waypoints: RoutePoint[] = [];
    for (let c = 0; c <= lanes; c++) {
      const z = centerZ - radiusZ + c * spacing;
      const west = { x: centerX - radiusX, z };
      const east = { x: centerX + radiusX, z };
      waypoints.push(...(c % 2 === 0 ? [west, east] : [east, west]));
    }
    return { waypoints, closed: false };
  }
  const rz = settings.shape === 'circle' ? radiusX : radiusZ;
  const n = Math.max(Math.floor(settings.pointCount), MIN_LOOP_POINTS);
  const waypoints = Array.from({ length: n }, (_, k) => {
    const a = (k / n) * 2 * Math.PI;
    return { x: centerX + radiusX * Math.sin(a), z: centerZ - rz * Math.cos(a) };
  });
  return { waypoints, closed: true };
}

function segments(waypoints: readonly RoutePoint[], closed: boolean): [RoutePoint, RoutePoint][] {
  const out: [RoutePoint, RoutePoint][] = [];
  for (let i = 0; i + 1 < waypoints.length; i++) out.push([waypoints[i], waypoints[i + 1]]);
  if (closed && waypoints.length > 1) out.push([waypoints[waypoints.length - 1], waypoints[0]]);
  return out;
}

const segmentLength = ([a, b]: [RoutePoint, RoutePoint]) => Math.hypot(b.x - a.x, b.z - a.z);

export function routeLength(waypoints: readonly RoutePoint[], closed: boolean): number {
  return segments(waypoints, closed).reduce((sum, s) => sum + segmentLength(s), 0);
}

/** The point and heading at a distance along the route: wrapped on a loop, clamped on an open route. */
export function pointAlongRoute(
  waypoints: readonly RoutePoint[],
  closed: boolean,
  distance: number,
): { x: number; z: number; headingDeg: number } | null {
  if (waypoints.length < 2) return null;
  const parts = segments(waypoints, closed);
  const total = parts.reduce((sum, s) => sum + segmentLength(s), 0);
  if (total <= EPSILON) return null;
  let remaining = closed ? ((distance % total) + total) % total : Math.min(Math.max(distance, 0), total);
  for (let i = 0; i < parts.length; i++) {
    const [a, b] = parts[i];
    const length = segmentLength(parts[i]);
    if (remaining <= length || i === parts.length - 1) {
      const f = length <= EPSILON ? 0 : Math.min(remaining / length, 1);
      const dx = b.x - a.x;
      const dz = b.z - a.z;
      return { x: a.x + dx * f, z: a.z + dz * f, headingDeg: normalizeDegrees((Math.atan2(dx, -dz) * 180) / Math.PI) };
    }
    remaining -= length;
  }
  return null;
}

/** Metres, positive down. */
export function simulatorDepth(x: number, z: number, mode: DepthMode, sampleHeight: SampleHeight): number {
  if (mode.kind === 'constant-depth') return mode.depthMeters;
  const seabed = sampleHeight(x, z);
  return seabed === null ? mode.fallbackDepthMeters : -(seabed + mode.altitudeAboveSeabedMeters);
}
