import { describe, expect, it } from 'vitest';
import { columnLayout, fitColumnFraction, stageBarClearance } from './columnLayout';

describe('columnLayout', () => {
  // [viewport, site width, site open, inspector width, fraction, width, foldSite, takeTurns]
  it.each([
    [1920, 332, true, 0, 0.5, 905, false, false],
    [1600, 332, true, 0, 0.5, 745, true, false],
    [1920, 332, true, 332, 0.5, 739, true, false],
    [1100, 332, true, 332, 0.5, 458, true, true],
    [1280, 110, false, 332, 0.5, 585, false, true],
    [1000, 110, false, 0, 0.5, 380, false, false],
    [900, 110, false, 0, 0.5, 380, false, false],
    [1920, 332, true, 0, 0.65, 960, false, false],
    [1920, 332, true, 0, Number.NaN, 905, false, false],
    [1920, 332, true, 0, 0.1, 633, false, false],
  ])('W %i, site %i (open %s), inspector %i, fraction %s: %i px, fold %s, turns %s', (W, site, open, insp, f, width, foldSite, takeTurns) => {
    expect(columnLayout(W, site, insp, f, open)).toEqual({ width, foldSite, takeTurns });
  });
});

describe('stageBarClearance', () => {
  it.each([
    // 1920 − 12 − 905 = 1003 < 960 + 270.5 + 12 = 1242.5
    [1920, 0, 905, true],
    [1920, 0, 380, false],
    // Narrow viewports measure against the narrow bar: 1100 − 12 − 380 = 708 < 550 + 230.5 + 12
    [1100, 0, 380, true],
    [1920, 332, 380, true],
  ])('W %i, inspector %i, column %i: %s', (W, insp, column, below) => {
    expect(stageBarClearance(W, insp, column)).toBe(below);
  });
});

describe('fitColumnFraction', () => {
  it('stores what was shown when the drag went past what fits', () => {
    expect(fitColumnFraction(0.65, 960, 1810)).toBeCloseTo(960 / 1810, 6);
    expect(fitColumnFraction(0.65, 960, 1810)).toBeCloseTo(0.53, 2);
  });

  it.each([
    [0.5, 905, 1810, 0.5],
    [0.9, 1176, 1810, 0.65],
    [0.2, 633, 1810, 0.35],
    [0.5, 380, 400, 0.5],
  ])('fraction %s with %i px of %i stores %s', (f, width, reference, stored) => {
    expect(fitColumnFraction(f, width, reference)).toBeCloseTo(stored, 6);
  });
});
