import { describe, expect, it } from 'vitest';
import { locateInHeightGrid, sampleTerrainHeight } from './heightLookup';
import type { HeightGrid } from './terrainTypes';

// 3 x 2 nodes, 10 m east per column, 20 m north (scene −z) per row, origin at (100, 50)
const grid = (values: number[], width = 3, height = 2): HeightGrid => ({
  width, height, elevations: Float32Array.from(values), geodeticElevations: Float32Array.from(values),
  originX: 100, originZ: 50, stepColX: 10, stepColZ: 0, stepRowX: 0, stepRowZ: -20,
});
const ramp = grid([0, 10, 20, 100, 110, 120]);

describe('sampleTerrainHeight', () => {
  it.each([
    { name: 'a node', x: 110, z: 50, want: 10 },
    { name: 'between two columns', x: 105, z: 50, want: 5 },
    { name: 'between two rows', x: 100, z: 40, want: 50 },
    { name: 'inside a cell', x: 115, z: 35, want: 15 + 75 },
    { name: 'the far corner (edges are inside)', x: 120, z: 30, want: 120 },
    { name: 'west of the grid', x: 99.9, z: 40, want: null },
    { name: 'north of the grid', x: 110, z: 29.9, want: null },
    { name: 'south of the grid', x: 110, z: 50.1, want: null },
  ])('at $name', ({ x, z, want }) => {
    const got = sampleTerrainHeight(ramp, x, z);
    if (want === null) expect(got).toBeNull();
    else expect(got).toBeCloseTo(want, 9);
  });

  it('lets a no-data corner take the mean of the valid ones', () => {
    const holed = grid([0, NaN, 20, 100, 110, 120]);
    // corners 0, (mean 70), 100, 110 at the middle of the west cell
    expect(sampleTerrainHeight(holed, 105, 40)).toBeCloseTo((0 + 70 + 100 + 110) / 4, 9);
  });

  it('gives null when the whole cell is no data', () => {
    expect(sampleTerrainHeight(grid([NaN, NaN, 5, NaN, NaN, 5]), 105, 40)).toBeNull();
  });

  it('works in a rotated basis', () => {
    const c = Math.cos(0.3), s = Math.sin(0.3);
    const rotated: HeightGrid = { ...ramp, stepColX: 10 * c, stepColZ: 10 * s, stepRowX: 20 * s, stepRowZ: -20 * c };
    const x = 100 + 0.5 * rotated.stepColX + 0.5 * rotated.stepRowX;
    const z = 50 + 0.5 * rotated.stepColZ + 0.5 * rotated.stepRowZ;
    expect(sampleTerrainHeight(rotated, x, z)).toBeCloseTo(55, 9);
  });
});

describe('locateInHeightGrid', () => {
  it.each([
    { name: 'a one-column grid', g: grid([1, 2], 1, 2) },
    { name: 'a degenerate basis', g: { ...ramp, stepRowX: 10, stepRowZ: 0 } },
  ])('gives null for $name', ({ g }) => expect(locateInHeightGrid(g, 100, 50)).toBeNull());

  it('keeps the last cell for a point on the east and north edges', () => {
    expect(locateInHeightGrid(ramp, 120, 30)).toEqual({ col0: 1, row0: 0, tx: 1, tz: 1 });
  });
});
