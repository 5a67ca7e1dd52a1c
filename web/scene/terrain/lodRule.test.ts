import { describe, expect, it } from 'vitest';
import { chooseLod, pixelsPerMetre, startLevel } from './lodRule';

const base = { levelCount: 5, pixelsPerMetre: 1000, exaggeration: 1, elevationRange: 1000, chunkCount: 17 };

describe('chooseLod', () => {
  it.each([
    // [distance, overrides, level]
    [100, {}, 0],
    [7_999, {}, 2],
    [8_000, {}, 3],
    [26_666, {}, 3],
    [26_667, {}, 4],
    [1e9, {}, 4],
    // Doubling the exaggeration doubles the error: finer at the same distance.
    [8_000, { exaggeration: 2 }, 2],
    [26_667, { exaggeration: 2 }, 3],
    // 16 chunks draw full detail at any distance; 17 switch.
    [1e9, { chunkCount: 16 }, 0],
    // A 40 m range (0.8 m): picks of 1 and 2 go one finer, 3 and 4 stay.
    [1_000, { elevationRange: 40 }, 0],
    [3_000, { elevationRange: 40 }, 1],
    [8_000, { elevationRange: 40 }, 3],
    [26_667, { elevationRange: 40 }, 4],
    // A 150 m range (3 m): a level-2 pick becomes 1, a level-1 pick stays.
    [3_000, { elevationRange: 150 }, 1],
    [1_000, { elevationRange: 150 }, 1],
    // Fewer levels: the coarsest it has.
    [1e9, { levelCount: 3 }, 2],
  ])('at %s m with %o draws level %s', (distance, overrides, level) => {
    expect(chooseLod({ ...base, ...overrides, distance })).toBe(level);
  });
});

describe('level helpers', () => {
  it('gives f = 1000 for a 1000 px view at 2·atan(0.5)', () => {
    expect(pixelsPerMetre(1000, (2 * Math.atan(0.5) * 180) / Math.PI)).toBeCloseTo(1000, 9);
  });

  it.each([
    [5, 5, 4],
    [5, 3, 2],
    [3, 5, 2],
    [5, 0, 0],
  ])('a table of %s and a chunk of %s levels start at %s', (table, levels, level) => {
    expect(startLevel(table, levels)).toBe(level);
  });
});
