import { describe, expect, it } from 'vitest';
import { farthestExtent, noTerrainGridSide } from './noTerrainGridSide';

describe('noTerrainGridSide', () => {
  it.each([
    ['nothing out there', 0, 0, 100, 1600],
    ['a vehicle 1040 m out', 0, 1040, 100, 2600],
    ['kept while the new side is between half and the current', 2600, 700, 100, 2600],
    ['grown past the current side', 2600, 1100, 100, 2800],
    ['shrunk to at most half', 4000, 100, 100, 1600],
    ['whole double steps of 250 m', 0, 700, 250, 2000],
    ['capped at 400 steps', 0, 1e9, 10, 4000],
    ['step 0 is 100 m', 0, 0, 0, 1600],
    ['a non-finite extent counts as none', 0, Number.NaN, 100, 1600],
  ])('%s', (_name, current, farthest, step, side) => {
    expect(noTerrainGridSide(current, farthest, step)).toBe(side);
  });

  it('takes the largest |x| or |z| and skips non-finite values', () => {
    expect(farthestExtent([{ x: -30, z: 12 }, { x: Number.NaN, z: -45 }, { x: Infinity, z: 3 }])).toBe(45);
    expect(farthestExtent([])).toBe(0);
  });
});
