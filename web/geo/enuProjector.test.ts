import { describe, expect, it } from 'vitest';
import { createEnuProjector } from './enuProjector';

const marseille = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
const nullIsland = createEnuProjector({ lon: 0, lat: 0, elevation: 0 });

describe('createEnuProjector', () => {
  it('maps the origin to zero in both forms', () => {
    const enu = marseille.toEnu(5, 43, 0);
    expect(Math.abs(enu.east) + Math.abs(enu.north) + Math.abs(enu.up)).toBeLessThan(1e-8);
    for (const v of marseille.toSceneLocal(5, 43, 0)) expect(Math.abs(v)).toBeLessThan(1e-8);
  });

  it('places a point 0.01 degrees east with the curvature kept', () => {
    const enu = marseille.toEnu(5.01, 43, 0);
    expect(enu.east).toBeCloseTo(815.41, 2);
    expect(enu.north).toBeCloseTo(0.049, 3);
    expect(enu.up).toBeCloseTo(-0.052, 3);
    const back = marseille.toGeodetic(enu.east, enu.north, enu.up);
    expect(back.lon).toBeCloseTo(5.01, 10);
    expect(back.lat).toBeCloseTo(43, 10);
    expect(back.elevation).toBeCloseTo(0, 6);
  });

  it('drops a point 1 km along the equator below the plane', () => {
    const enu = nullIsland.toEnu(((1000 / 6378137) * 180) / Math.PI, 0, 0);
    expect(enu.east).toBeCloseTo(999.999996, 6);
    expect(enu.up).toBeCloseTo(-0.0784, 4);
  });

  it('lifts the plane above the ellipsoid away from the origin', () => {
    expect(marseille.toGeodetic(1000, 0, 0).elevation).toBeCloseTo(0.078, 3);
  });

  it('reads depth as negative elevation in scene y', () => {
    const [x, y, z] = marseille.toSceneLocal(5, 43, -100);
    expect(y).toBeCloseTo(-100, 6);
    expect(Math.abs(x) + Math.abs(z)).toBeLessThan(1e-6);
  });

  it('puts north at minus z', () => {
    const [, , z] = marseille.toSceneLocal(5, 43.01, 0);
    expect(z).toBeLessThan(-1000);
  });

  it('keeps the origin it was given', () => {
    const origin = { lon: 1, lat: 2, elevation: 3 };
    expect(createEnuProjector(origin).origin).toBe(origin);
  });

  it('round-trips random points within 50 km', () => {
    let seed = 7;
    const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    for (let i = 0; i < 500; i++) {
      const projector = createEnuProjector({ lon: 360 * random() - 180, lat: 160 * random() - 80, elevation: 100 * random() });
      const e = 100000 * random() - 50000;
      const n = 100000 * random() - 50000;
      const u = -8000 * random();
      const g = projector.toGeodetic(e, n, u);
      const enu = projector.toEnu(g.lon, g.lat, g.elevation);
      expect(Math.abs(enu.east - e)).toBeLessThan(1e-6);
      expect(Math.abs(enu.north - n)).toBeLessThan(1e-6);
      expect(Math.abs(enu.up - u)).toBeLessThan(1e-6);
    }
  });

  it('returns (1000, 2000, -50) through toGeodetic and toEnu', () => {
    const g = marseille.toGeodetic(1000, 2000, -50);
    const enu = marseille.toEnu(g.lon, g.lat, g.elevation);
    expect(enu.east).toBeCloseTo(1000, 6);
    expect(enu.north).toBeCloseTo(2000, 6);
    expect(enu.up).toBeCloseTo(-50, 6);
  });
});
