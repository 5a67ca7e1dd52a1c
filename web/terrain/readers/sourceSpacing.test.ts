import { describe, expect, it } from 'vitest';
import { measureSourceSpacing, metresPerDegree } from './sourceSpacing';

describe('measureSourceSpacing', () => {
  it('takes the lower quartile of projected distances', () => {
    // steps of 1, 2, 3, 4, 5 m: sorted index floor(4 / 4) = 1 gives 2 m
    const xs = Float64Array.from([0, 1, 3, 6, 10, 15]);
    expect(measureSourceSpacing(xs, new Float64Array(6), false)).toBe(2);
  });

  it('measures geographic steps in metres at the mean latitude', () => {
    const xs = Float64Array.from([5, 5.001, 5.002]);
    const ys = Float64Array.from([60, 60, 60]);
    expect(measureSourceSpacing(xs, ys, true)).toBeCloseTo(0.001 * metresPerDegree(60).lon, 9);
    expect(metresPerDegree(60).lon).toBeCloseTo(55800, -2);
  });

  it.each([
    { name: 'one point', xs: [1], ys: [1] },
    { name: 'repeated points only', xs: [1, 1, 1], ys: [2, 2, 2] },
  ])('gives none for $name', ({ xs, ys }) => {
    expect(measureSourceSpacing(Float64Array.from(xs), Float64Array.from(ys), false)).toBeUndefined();
  });

  it('samples long inputs at a stride', () => {
    const n = 100_001; // stride floor(100000 / 20000) = 5: only pairs starting at multiples of 5
    const xs = Float64Array.from({ length: n }, (_, i) => (i % 5 === 0 ? i * 10 : i * 10 + 7));
    // pairs (5k, 5k+1) are 17 m apart; every other pair would be 10 or 3 m
    expect(measureSourceSpacing(xs, new Float64Array(n), false)).toBe(17);
  });
});
