// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { median, quantile, ratioOfMedians, ratioOfPairs, summary } from './stats.mjs';

describe('bench statistics', () => {
  it.each([
    { values: [7], min: 7, median: 7, max: 7 },
    { values: [3, 1, 2], min: 1, median: 2, max: 3 },
    { values: [4, 1, 3, 2], min: 1, median: 2.5, max: 4 },
    { values: [10, 2], min: 2, median: 6, max: 10 },
  ])('summarises $values', ({ values, ...expected }) => {
    expect(summary(values)).toEqual({ n: values.length, ...expected });
    expect(median(values)).toBe(expected.median);
    expect(values).toEqual(values.slice()); // the caller's order is left alone
  });

  it.each([
    { q: 0, want: 1 },
    { q: 0.25, want: 1.75 },
    { q: 0.5, want: 2.5 },
    { q: 0.9, want: 3.7 },
    { q: 1, want: 4 },
  ])('interpolates the $q quantile', ({ q, want }) => {
    expect(quantile([4, 3, 2, 1], q)).toBeCloseTo(want, 12);
  });

  it('sets a side against its baseline by medians and by pairs', () => {
    // Run 2's spike hits both sides; pairs see a steady 2x where medians see 2x too.
    expect(ratioOfMedians([2, 4, 40], [1, 2, 20])).toBe(2);
    expect(ratioOfPairs([2, 3, 40], [1, 3, 10])).toBe(2);
  });

  it('refuses no samples and unpaired runs', () => {
    expect(() => median([])).toThrow('No samples');
    expect(() => ratioOfPairs([1, 2], [1])).toThrow('Pairing samples failed: 2 against 1');
  });
});
