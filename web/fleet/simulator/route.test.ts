import { describe, expect, it } from 'vitest';
import { buildRoute, pointAlongRoute, routeLength, simulatorDepth } from './route';
import type { RouteSettings } from './simulatorConfig';
import { tickIntervalMs } from './tickInterval';

const settings = (over: Partial<RouteSettings>): RouteSettings => ({
  shape: 'circle', centerX: 100, centerZ: -50, radiusX: 20, radiusZ: 10, pointCount: 12, laneSpacing: 5, ...over,
});
const rounded = (p: { x: number; z: number }) => ({ x: Math.round(p.x * 1e6) / 1e6 + 0, z: Math.round(p.z * 1e6) / 1e6 + 0 });

describe('routes', () => {
  it('starts a loop north of its centre and runs it clockwise, with at least 8 points', () => {
    const circle = buildRoute(settings({ pointCount: 3 }));
    expect([circle.waypoints.length, circle.closed]).toEqual([8, true]);
    expect(circle.waypoints.slice(0, 3).map(rounded)).toEqual([
      { x: 100, z: -70 },
      { x: 100 + 20 * Math.SQRT1_2, z: Math.round((-50 - 20 * Math.SQRT1_2) * 1e6) / 1e6 },
      { x: 120, z: -50 },
    ].map(rounded));
    const ellipse = buildRoute(settings({ shape: 'ellipse', pointCount: 8.9 }));
    expect(ellipse.waypoints.map(rounded).slice(0, 3)).toEqual([{ x: 100, z: -60 }, rounded({ x: 100 + 20 * Math.SQRT1_2, z: -50 - 10 * Math.SQRT1_2 }), { x: 120, z: -50 }]);
  });

  it('runs lawnmower lanes alternately, west to east first', () => {
    const route = buildRoute(settings({ shape: 'lawnmower', radiusZ: 5, laneSpacing: 4 }));
    expect(route).toEqual({
      closed: false,
      waypoints: [{ x: 80, z: -55 }, { x: 120, z: -55 }, { x: 120, z: -51 }, { x: 80, z: -51 }, { x: 80, z: -47 }, { x: 120, z: -47 }],
    });
    expect(routeLength(route.waypoints, false)).toBe(128);
    expect(buildRoute(settings({ shape: 'lawnmower', radiusZ: 1, laneSpacing: 0 })).waypoints).toHaveLength(6);
  });

  it('wraps along a loop and clamps along an open route', () => {
    const square = [{ x: 0, z: 0 }, { x: 10, z: 0 }, { x: 10, z: 10 }, { x: 0, z: 10 }];
    expect(routeLength(square, true)).toBe(40);
    expect(pointAlongRoute(square, true, 45)).toEqual({ x: 5, z: 0, headingDeg: 90 });
    expect(pointAlongRoute(square, true, -5)).toEqual({ x: 0, z: 5, headingDeg: 0 });
    expect(pointAlongRoute(square, false, 45)).toEqual({ x: 0, z: 10, headingDeg: 270 });
    expect(pointAlongRoute(square, false, -3)).toEqual({ x: 0, z: 0, headingDeg: 90 });
    expect(pointAlongRoute(square, false, 15)).toEqual({ x: 10, z: 5, headingDeg: 180 });
  });

  it.each([
    [[], 'no point'],
    [[{ x: 1, z: 1 }], 'one point'],
    [[{ x: 1, z: 1 }, { x: 1, z: 1 }], 'no length'],
  ])('has no point along %j (%s)', (points) => {
    expect(pointAlongRoute(points, false, 1)).toBeNull();
  });

  it('follows the seabed at its altitude, else the fallback', () => {
    const seabed = (x: number) => (x > 0 ? -120 : null);
    const follow = { kind: 'terrain-following' as const, altitudeAboveSeabedMeters: 5, fallbackDepthMeters: 30 };
    expect(simulatorDepth(1, 0, follow, seabed)).toBe(115);
    expect(simulatorDepth(-1, 0, follow, seabed)).toBe(30);
    expect(simulatorDepth(1, 0, { kind: 'constant-depth', depthMeters: 12 }, seabed)).toBe(12);
  });

  it.each([
    [1, 1000],
    [10, 100],
    [0, 1_000_000],
    [-5, 1_000_000],
    [2000, 1],
  ])('ticks at %s Hz every %s ms', (rate, ms) => {
    expect(tickIntervalMs(rate)).toBe(ms);
  });
});
