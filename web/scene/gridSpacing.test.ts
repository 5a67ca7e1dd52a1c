import { describe, expect, it } from 'vitest';
import { adaptiveGridSpacing, formatGridSpacing, metresPerPixel, minorGridSpacing, niceGridSpacing } from './gridSpacing';

// A view of 1000 px at 50° where d gives m metres per pixel.
const viewAt = (m: number) => ({
  distanceToTarget: (m * 1000) / (2 * Math.tan((25 * Math.PI) / 180)),
  verticalFovDegrees: 50,
  viewportHeightPx: 1000,
});

describe('grid spacing', () => {
  it('measures metres per pixel, 1 for a degenerate view', () => {
    expect(metresPerPixel(viewAt(2))).toBeCloseTo(2, 9);
    expect(metresPerPixel({ distanceToTarget: 0, verticalFovDegrees: 50, viewportHeightPx: 800 })).toBe(1);
    expect(metresPerPixel({ distanceToTarget: 10, verticalFovDegrees: 50, viewportHeightPx: 0 })).toBe(1);
  });

  it.each([
    [150, 100],
    [149.9, 100],
    [150.1, 200],
    [3.5, 2], // tie between 2 and 5 keeps 2
    [7.6, 10],
    [0.2, 1],
    [Number.NaN, 1],
    [-5, 1],
    [9e6, 500_000],
  ])('nice spacing of %s is %s', (value, spacing) => {
    expect(niceGridSpacing(value)).toBe(spacing);
  });

  it.each([
    [1, 0, 100],
    [0.5, 100, 100],
    [2, 100, 200],
    [0.2, 100, 20],
  ])('at %s m/px a current %s becomes %s', (m, current, spacing) => {
    expect(adaptiveGridSpacing(viewAt(m), current)).toBeCloseTo(spacing, 9);
  });

  it.each([
    [100, 50],
    [2, 1],
    [1.5, 0],
    [0, 0],
    [Number.NaN, 0],
  ])('minor spacing of %s is %s', (major, minor) => {
    expect(minorGridSpacing(major)).toBe(minor);
  });

  it.each([
    [500, '500 m'],
    [2000, '2 km'],
    [2500, '2.5 km'],
  ])('formats %s as %s', (metres, text) => {
    expect(formatGridSpacing(metres)).toBe(text);
  });
});
