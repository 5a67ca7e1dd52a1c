import { describe, expect, it } from 'vitest';
import type { HeightGrid } from '../terrainTypes';
import { measureDistance, measureLocalSlope, measurePath, measurePolygon, measureSlope } from './measureKinds';
import type { MeasurementPoint } from './measurementTypes';
import { bearingBetween, compassPoint } from './pointGeometry';
import { FLAT_FRAME as flat } from './testing/flatFrame';

const p = (localX: number, localZ: number, elevation = 0): MeasurementPoint => ({ lat: 0, lon: 0, localX, localZ, elevation });

// 11 × 11 nodes 1 m apart from (0, 0), rows going north (−z); heights from a function of x and north.
function plane(height: (x: number, north: number) => number, holes: [number, number][] = []): HeightGrid {
  const elevations = new Float32Array(121);
  for (let r = 0; r < 11; r += 1) for (let c = 0; c < 11; c += 1) elevations[r * 11 + c] = height(c, r);
  for (const [c, r] of holes) elevations[r * 11 + c] = NaN;
  return { width: 11, height: 11, elevations, geodeticElevations: elevations, originX: 0, originZ: 0, stepColX: 1, stepColZ: 0, stepRowX: 0, stepRowZ: -1 };
}

describe('point geometry', () => {
  it.each([
    [p(0, 0), p(0, -10), 0, 'N'],
    [p(0, 0), p(10, 0), 90, 'E'],
    [p(0, 0), p(0, 10), 180, 'S'],
    [p(0, 0), p(-10, 0), 270, 'W'],
    [p(0, 0), p(-10, -10), 315, 'NW'],
    [p(0, 0), p(-1, -20), 357.1376, 'N'],
  ])('bears from %o to %o at %s° (%s)', (a, b, bearing, compass) => {
    expect(bearingBetween(a, b)).toBeCloseTo(bearing, 4);
    expect(compassPoint(bearingBetween(a, b))).toBe(compass);
  });
});

describe('measureDistance', () => {
  it('gives the horizontal and 3D distances, the deeper point and the bearing', () => {
    const r = measureDistance(p(0, 0, -10), p(3, -4, -22), flat);
    expect(r.horizontalMeters).toBeCloseTo(5, 12);
    expect(r.distance3dMeters).toBeCloseTo(13, 12);
    expect([r.depthDifferenceMeters, r.deeperPoint]).toEqual([12, 'B']);
    expect(r.bearingDegrees).toBeCloseTo(36.8699, 4);
  });

  it.each([
    [-10, -10, 0, null],
    [-10, -10 + 1e-10, 0, null],
    [-22, -10, 12, 'A'],
  ])('reads %s m then %s m as %s m with %s deeper', (a, b, meters, deeper) => {
    const r = measureDistance(p(0, 0, a), p(1, 0, b), flat);
    expect(r.depthDifferenceMeters).toBeCloseTo(meters, 9);
    expect(r.deeperPoint).toBe(deeper);
  });
});

describe('measurePath and measurePolygon', () => {
  it('sums the segments of a path', () => {
    const r = measurePath([p(0, 0, 0), p(3, -4, 0), p(3, -4, -12), p(3, 6, -12)]);
    expect(r.segments).toEqual([{ horizontalMeters: 5, distance3dMeters: 5 }, { horizontalMeters: 0, distance3dMeters: 12 }, { horizontalMeters: 10, distance3dMeters: 10 }]);
    expect([r.totalHorizontalMeters, r.totalDistance3dMeters]).toEqual([15, 27]);
  });

  it('takes the shoelace area and the closed perimeter, either way round', () => {
    const square = [p(0, 0), p(4, 0), p(4, -3), p(0, -3)];
    for (const points of [square, [...square].reverse()]) {
      expect(measurePolygon(points)).toEqual({ areaSquareMeters: 12, perimeterMeters: 14, terrainSurfaceAreaSquareMeters: null });
    }
    expect(measurePolygon(square, plane(() => -5)).terrainSurfaceAreaSquareMeters).toBeCloseTo(12, 9);
  });
});

describe('measureSlope', () => {
  it('gives a 45° slope a 100 % grade', () => {
    const r = measureSlope(p(0, 0, -20), p(0, -10, -30), flat);
    expect(r.slopeDegrees).toBeCloseTo(45, 12);
    expect(r.gradePercent).toBeCloseTo(100, 12);
    expect(r.elevationDifferenceMeters).toBe(-10);
    expect(r.bearingDegrees).toBe(0);
  });

  it('calls a pair one above the other vertical', () => {
    const r = measureSlope(p(5, 5, -1), p(5, 5, 0), flat);
    expect(r.slopeDegrees).toBe(90);
    expect(r.gradePercent).toBe(Infinity);
  });
});

describe('measureLocalSlope', () => {
  it('finds the slope and the downhill bearing of a plane', () => {
    // rising 1 m per metre east: downhill faces west
    const r = measureLocalSlope(p(5, -5, 5), plane((x) => x), 1, flat)!;
    expect(r.slopeDegrees).toBeCloseTo(45, 9);
    expect(r.aspectDegrees).toBeCloseTo(270, 9);
    expect(r.resolutionMeters).toBe(1);
  });

  it('falls back to one side at the edge of the terrain', () => {
    // on the east edge only the west neighbour exists; rising north: downhill faces south
    const r = measureLocalSlope(p(10, -5, 5 * 0.5 + 10 * 0.2), plane((x, n) => x * 0.2 + n * 0.5), 1, flat)!;
    expect(Math.tan((r.slopeDegrees * Math.PI) / 180)).toBeCloseTo(Math.hypot(0.2, 0.5), 6);
    expect(r.aspectDegrees).toBeCloseTo((Math.atan2(-0.2, -0.5) * 180) / Math.PI + 360, 3);
  });

  it.each([
    { name: 'a flat terrain', grid: plane(() => -7), at: p(5, -5, -7), want: { slopeDegrees: 0, aspectDegrees: null } },
    { name: 'no neighbour on the terrain', grid: { ...plane(() => 0), width: 2, height: 2 }, at: p(0.5, -0.5, 0), want: null },
  ])('reads $name', ({ grid, at, want }) => {
    const r = measureLocalSlope(at, grid, 1, flat);
    if (want === null) expect(r).toBeNull();
    else expect(r).toMatchObject(want);
  });

  it('makes no measurement without a resolution', () => {
    expect(measureLocalSlope(p(5, -5, 0), plane((x) => x), 0, flat)).toBeNull();
  });
});
