import { describe, expect, it } from 'vitest';
import { createEnuProjector } from '../../geo';
import { autoMarginKm, autoMarginMeters, gebcoContextBounds, sceneBoxOf } from './contextBounds';

const projector = createEnuProjector({ lon: 5.01, lat: 43.005, elevation: 0 });
const lonRange = { min: 5, max: 5.02 };
const latRange = { min: 43, max: 43.01 };

describe('fetch bounds and auto margin', () => {
  it('widens the survey box by the margin on every side', () => {
    const b = gebcoContextBounds(lonRange, latRange, 10_000, projector);
    // 10 km is about 0.0899° of latitude and 0.1229° of longitude at 43° N
    expect(b.latMin).toBeCloseTo(43 - 0.0899, 3);
    expect(b.latMax).toBeCloseTo(43.01 + 0.0899, 3);
    expect(b.lonMin).toBeCloseTo(5 - 0.1229, 2);
    expect(b.lonMax).toBeCloseTo(5.02 + 0.1229, 2);
  });

  it('gives the survey box itself with no margin', () => {
    const b = gebcoContextBounds(lonRange, latRange, 0, projector);
    expect(b.lonMin).toBeLessThanOrEqual(5 + 1e-9);
    expect(b.lonMax).toBeGreaterThanOrEqual(5.02 - 1e-9);
    expect(b.latMax - b.latMin).toBeCloseTo(0.01, 4);
  });

  it('takes twice the larger extent for the auto margin', () => {
    const box = sceneBoxOf(lonRange, latRange, projector);
    const width = box.maxX - box.minX; // about 1.63 km, wider than the 1.11 km depth
    expect(width).toBeGreaterThan(box.maxZ - box.minZ);
    expect(autoMarginMeters(lonRange, latRange, projector)).toBeCloseTo(2 * width, 6);
  });

  it.each([
    [3260, 3],
    [400, 1],
    [1_000_000, 200],
    [2500, 3],
  ])('turns %d m into %d km', (meters, km) => {
    expect(autoMarginKm(meters)).toBe(km);
  });
});
