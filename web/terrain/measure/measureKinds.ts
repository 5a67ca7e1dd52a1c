import { sampleTerrainElevation } from '../heightLookup';
import type { HeightGrid } from '../terrainTypes';
import type { MeasureFrame } from './measureFrame';
import type { AreaResult, DistanceResult, LocalSlopeResult, MeasurementPoint, PathResult, SlopeResult } from './measurementTypes';
import { bearingBetween, depthDifference, distance3d, horizontalDistance, trueElevation } from './pointGeometry';
import { measureSurfaceArea } from './surfaceArea';

const DEG = 180 / Math.PI;

/** The 3D distance is the straight line in the frame; the depth difference is between true depths. */
export function measureDistance(a: MeasurementPoint, b: MeasurementPoint, frame: MeasureFrame): DistanceResult {
  const depth = depthDifference(a, b, frame);
  return {
    horizontalMeters: horizontalDistance(a, b),
    distance3dMeters: distance3d(a, b),
    depthDifferenceMeters: depth.meters,
    deeperPoint: depth.deeperPoint,
    bearingDegrees: bearingBetween(a, b),
  };
}

export function measurePath(points: readonly MeasurementPoint[]): PathResult {
  const segments = points.slice(1).map((b, i) => ({ horizontalMeters: horizontalDistance(points[i], b), distance3dMeters: distance3d(points[i], b) }));
  return {
    totalHorizontalMeters: segments.reduce((sum, s) => sum + s.horizontalMeters, 0),
    totalDistance3dMeters: segments.reduce((sum, s) => sum + s.distance3dMeters, 0),
    segments,
  };
}

/** Shoelace area and perimeter in scene x/z; the draped area when the terrain is known. */
export function measurePolygon(points: readonly MeasurementPoint[], grid?: HeightGrid | null): AreaResult {
  let twice = 0;
  let perimeter = 0;
  for (let i = 0; i < points.length; i += 1) {
    const a = points[i];
    const b = points[(i + 1) % points.length];
    twice += a.localX * b.localZ - b.localX * a.localZ;
    perimeter += horizontalDistance(a, b);
  }
  return {
    areaSquareMeters: Math.abs(twice) / 2,
    perimeterMeters: perimeter,
    terrainSurfaceAreaSquareMeters: grid ? measureSurfaceArea(points, grid) : null,
  };
}

export function measureSlope(a: MeasurementPoint, b: MeasurementPoint, frame: MeasureFrame): SlopeResult {
  const h = horizontalDistance(a, b);
  const rise = trueElevation(b, frame) - trueElevation(a, frame);
  const delta = Math.abs(rise);
  return {
    horizontalMeters: h,
    elevationDifferenceMeters: rise,
    slopeDegrees: Math.atan2(delta, h) * DEG,
    gradePercent: h > 1e-9 ? (delta / h) * 100 : Infinity,
    bearingDegrees: bearingBetween(a, b),
  };
}

/**
 * Slope and downhill bearing from the four neighbours one cell away, over true
 * elevations (the frame's own tilt away from its origin is no slope); null
 * without any gradient.
 */
export function measureLocalSlope(point: MeasurementPoint, grid: HeightGrid, resolutionMeters: number, frame: MeasureFrame): LocalSlopeResult | null {
  if (!(resolutionMeters > 0)) return null;
  const r = resolutionMeters;
  const { localX: x, localZ: z } = point;
  const own = trueElevation(point, frame);
  const at = (dx: number, dz: number) => sampleTerrainElevation(grid, x + dx, z + dz);
  const gradient = (ahead: number | null, behind: number | null) => {
    if (ahead !== null && behind !== null) return (ahead - behind) / (2 * r);
    if (ahead !== null) return (ahead - own) / r;
    if (behind !== null) return (own - behind) / r;
    return null;
  };
  const gx = gradient(at(r, 0), at(-r, 0));
  const gn = gradient(at(0, -r), at(0, r));
  if (gx === null && gn === null) return null;
  const ex = gx ?? 0;
  const en = gn ?? 0;
  const slopeDegrees = Math.atan(Math.hypot(ex, en)) * DEG;
  return {
    elevationMeters: own,
    slopeDegrees,
    aspectDegrees: slopeDegrees < 0.01 ? null : (Math.atan2(-ex, -en) * DEG + 360) % 360,
    resolutionMeters: r,
  };
}
