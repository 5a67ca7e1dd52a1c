import { describe, expect, it } from 'vitest';
import { perCellSurfaceArea } from '../fixture/perCellSurfaceArea';
import type { HeightGrid } from '../terrainTypes';
import { measureSurfaceArea } from './surfaceArea';

const pt = (localX: number, localZ: number) => ({ localX, localZ });

// 2 m cells on a rotated basis, so the inverse mapping is exercised.
function rotatedGrid(width: number, height: number, h: (c: number, r: number) => number): HeightGrid {
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r += 1) for (let c = 0; c < width; c += 1) elevations[r * width + c] = h(c, r);
  const a = 0.3;
  return {
    width, height, elevations, geodeticElevations: elevations, originX: 10, originZ: -5,
    stepColX: 2 * Math.cos(a), stepColZ: 2 * Math.sin(a), stepRowX: 2 * Math.sin(a), stepRowZ: -2 * Math.cos(a),
  };
}

const flatGrid: HeightGrid = { width: 11, height: 11, elevations: new Float32Array(121), geodeticElevations: new Float32Array(121), originX: 0, originZ: 0, stepColX: 1, stepColZ: 0, stepRowX: 0, stepRowZ: -1 };

describe('measureSurfaceArea', () => {
  it('counts the whole cells of a flat square', () => {
    // cells 2..5 by 1..3: 4 × 3 centres inside
    expect(measureSurfaceArea([pt(2, -1), pt(6, -1), pt(6, -4), pt(2, -4)], flatGrid)).toBeCloseTo(12, 9);
  });

  it('drapes the area over a slope', () => {
    const slope: HeightGrid = { ...flatGrid, elevations: Float32Array.from({ length: 121 }, (_, i) => i % 11) };
    expect(measureSurfaceArea([pt(2, -1), pt(6, -1), pt(6, -4), pt(2, -4)], slope)).toBeCloseTo(12 * Math.SQRT2, 5);
  });

  it('counts the same cells as the per-cell test on a concave polygon over holes', () => {
    const grid = rotatedGrid(60, 50, (c, r) => ((c * 7 + r * 3) % 11 === 0 ? NaN : Math.sin(c / 5) * 8 + r * 0.7));
    // a comb: concave with teeth narrower than a cell, partly off the grid
    const comb = [pt(0, 0), pt(150, 40), pt(130, -80), pt(100, -30), pt(90, -90), pt(70, -31), pt(60, -95), pt(40.3, -30), pt(30, -100), pt(-20, -20)];
    const want = perCellSurfaceArea(comb, grid);
    expect(want).toBeGreaterThan(1000);
    expect(measureSurfaceArea(comb, grid)).toBeCloseTo(want!, 6);
  });

  it('agrees with the per-cell test on random polygons', () => {
    const grid = rotatedGrid(40, 40, (c, r) => (c === r ? NaN : c - r));
    let seed = 7;
    const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    for (let k = 0; k < 40; k += 1) {
      const polygon = Array.from({ length: 3 + (k % 9) }, () => pt(random() * 90 - 10, random() * 90 - 70));
      expect(measureSurfaceArea(polygon, grid) ?? -1).toBeCloseTo(perCellSurfaceArea(polygon, grid) ?? -1, 6);
    }
  });

  it.each([
    { name: 'fewer than three points', points: [pt(1, -1), pt(5, -5)], grid: flatGrid },
    { name: 'a degenerate basis', points: [pt(1, -1), pt(5, -1), pt(5, -5)], grid: { ...flatGrid, stepRowZ: 0 } },
    { name: 'a grid narrower than two nodes', points: [pt(0, 0), pt(1, 0), pt(1, -1)], grid: { ...flatGrid, width: 1 } },
    { name: 'no cell inside', points: [pt(100, 100), pt(110, 100), pt(110, 90)], grid: flatGrid },
    { name: 'only no-data cells inside', points: [pt(2, -1), pt(6, -1), pt(6, -4)], grid: { ...flatGrid, elevations: new Float32Array(121).fill(NaN) } },
  ])('gives nothing for $name', ({ points, grid }) => {
    expect(measureSurfaceArea(points, grid)).toBeNull();
  });
});
