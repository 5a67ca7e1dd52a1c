import { describe, expect, it } from 'vitest';
import type { HeightGrid } from '../terrainTypes';
import { autoColorRange, niceContourInterval } from './colourRange';

// frame heights far off the values: the range must read the nodes' own elevations
const grid = (values: number[]): HeightGrid => ({
  width: values.length, height: 1, elevations: Float32Array.from(values, (v) => v - 5000), geodeticElevations: Float32Array.from(values),
  originX: 0, originZ: 0, stepColX: 1, stepColZ: 0, stepRowX: 0, stepRowZ: -1,
});

describe('autoColorRange', () => {
  it('trims the lowest and highest 1 % of the valid heights', () => {
    // 0..1023 m once each plus outliers: one bin per metre over 0..1024
    const values = Array.from({ length: 1024 }, (_, i) => i);
    const range = autoColorRange(grid([...values, NaN, NaN]), 0, 1024);
    // 1 % of 1024 is 10.24: ten bins go from each end
    expect(range).toEqual({ min: 10, max: 1014 });
  });

  it('keeps a bin that would take the count past 1 %', () => {
    const values = [...Array(98).fill(50), 0, 0, 100];
    const range = autoColorRange(grid(values), 0, 100);
    // the two at 0 are 2 % of 101: the bottom bin stays; the top one (1 value < 1.01) goes
    expect(range.min).toBe(0);
    expect(range.max).toBeCloseTo(50 + 100 / 1024, 9);
  });

  it.each([
    { name: 'all heights equal', values: [7, 7, 7], min: 7, max: 7 },
    { name: 'no valid height', values: [NaN, NaN], min: -5, max: 5 },
    { name: 'an inverted span', values: [1, 2], min: 3, max: 1 },
  ])('keeps the range as given with $name', ({ values, min, max }) => {
    expect(autoColorRange(grid(values), min, max)).toEqual({ min, max });
  });
});

describe('niceContourInterval', () => {
  it.each([
    [3400, 200],
    [0, 0.01],
    [-20, 0.01],
    [15, 1],
    [150, 10],
    [45, 2],
    [100, 5],
    [1.2, 0.1],
  ])('gives %s m of span an interval of %s m', (span, want) => {
    expect(niceContourInterval(span)).toBeCloseTo(want, 12);
  });
});
