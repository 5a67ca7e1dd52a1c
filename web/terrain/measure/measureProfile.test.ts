import { describe, expect, it } from 'vitest';
import type { HeightGrid } from '../terrainTypes';
import { measureProfile, profileDrawPoints, profileSampleCount } from './measureProfile';
import type { MeasurementPoint } from './measurementTypes';
import { FLAT_FRAME as flat } from './testing/flatFrame';

const p = (localX: number, elevation: number): MeasurementPoint => ({ lat: 0, lon: 0, localX, localZ: 0, elevation });

// One row pair along x, 1 m per column; heights rise 1 m per metre; columns in `gap` hold no data.
function ridge(width: number, gap: number[] = []): HeightGrid {
  const elevations = new Float32Array(width * 2);
  for (let c = 0; c < width; c += 1) {
    const h = gap.includes(c) ? NaN : c;
    elevations[c] = h;
    elevations[width + c] = h;
  }
  return { width, height: 2, elevations, geodeticElevations: elevations, originX: 0, originZ: 0, stepColX: 1, stepColZ: 0, stepRowX: 0, stepRowZ: -1 };
}

describe('profileSampleCount', () => {
  it.each([
    [10, 1, 50],
    [5000, 1, 2000],
    [120, 1, 120],
    [120, 0.4, 300],
    [0, 1, 50],
    [100, 0, 50],
    [100, NaN, 50],
  ])('takes %s m on %s m cells in %s steps', (length, resolution, steps) => {
    expect(profileSampleCount(length, resolution)).toBe(steps);
  });
});

describe('measureProfile', () => {
  it('holds n + 1 samples, A first and B last', () => {
    const r = measureProfile(p(0, -1), p(10, -2), ridge(11), 1, flat);
    expect(r.samples).toHaveLength(51);
    expect(r.samples[0]).toEqual({ distanceMeters: 0, elevationMeters: -1, localX: 0, localZ: 0 });
    expect(r.samples[50]).toEqual({ distanceMeters: 10, elevationMeters: -2, localX: 10, localZ: 0 });
    expect(r.samples[25].elevationMeters).toBeCloseTo(5, 6);
    expect(measureProfile(p(0, 0), p(5000, 0), ridge(2), 1, flat).samples).toHaveLength(2001);
  });

  it('bridges a gap for the slopes and falls back where asked', () => {
    // flat at 0 m up to column 40, no data on 41..59, flat at 20 m from 60; one step per metre
    const grid = ridge(101, Array.from({ length: 19 }, (_, i) => 41 + i));
    for (let c = 0; c < 101; c += 1) for (const r of [0, 1]) if (!Number.isNaN(grid.elevations[r * 101 + c])) grid.elevations[r * 101 + c] = c < 50 ? 0 : 20;
    const a = p(0, 0);
    const b = p(100, 20);
    const open = measureProfile(a, b, grid, 1, flat);
    expect(open.samples.filter((s) => s.elevationMeters === null)).toHaveLength(18);
    // the only slope is the bridge from 40 m to 59 m: 82 slopes in all
    const bridge = (Math.atan2(20, 19) * 180) / Math.PI;
    expect(open.maxSlopeDegrees).toBeCloseTo(bridge, 9);
    expect(open.averageSlopeDegrees).toBeCloseTo(bridge / 82, 9);
    expect([open.minElevationMeters, open.maxElevationMeters]).toEqual([0, 20]);

    const filled = measureProfile(a, b, grid, 1, flat, () => -500);
    expect(filled.samples.every((s) => s.elevationMeters !== null)).toBe(true);
    expect(filled.minElevationMeters).toBe(-500);
    expect(filled.maxSlopeDegrees).toBeGreaterThan(89);
  });

  it('keeps A\'s height as minimum and maximum with no terrain under the line', () => {
    const r = measureProfile(p(500, -30), p(600, -40), ridge(11), 1, flat);
    // only A and B have heights: one slope between them
    expect([r.minElevationMeters, r.maxElevationMeters]).toEqual([-40, -30]);
    const none = measureProfile(p(500, -30), p(500, -30), ridge(11), 1, flat);
    expect([none.lengthMeters, none.maxSlopeDegrees, none.averageSlopeDegrees]).toEqual([0, 0, 0]);
  });

  it('draws only the samples that have a height', () => {
    const drawn = profileDrawPoints({ samples: [
      { distanceMeters: 0, elevationMeters: -3, localX: 1, localZ: 2 },
      { distanceMeters: 1, elevationMeters: null, localX: 2, localZ: 2 },
      { distanceMeters: 2, elevationMeters: -4, localX: 3, localZ: 2 },
    ] }, flat);
    expect(drawn).toEqual([
      { lat: 0, lon: 0, elevation: -3, localX: 1, localZ: 2 },
      { lat: 0, lon: 0, elevation: -4, localX: 3, localZ: 2 },
    ]);
  });
});
