import { describe, expect, it } from 'vitest';
import type { ElevationGrid } from '../elevationGrid';
import { checkElevationGrid } from './checkElevationGrid';

const base: ElevationGrid = {
  width: 2, height: 2, elevations: Float32Array.from([1, 2, 3, 4]),
  lonMin: 0, lonMax: 1, latMin: 0, latMax: 1, resolutionLonDeg: 1, resolutionLatDeg: 1,
  sourceCrs: 'EPSG:4326', sourceFileName: 'g',
};

describe('checkElevationGrid', () => {
  it.each([
    { name: 'one row', change: { height: 1, elevations: new Float32Array(2) }, error: 'Grid too small to triangulate (2 x 1); need at least 2x2.' },
    { name: 'a short array', change: { elevations: new Float32Array(3) }, error: 'Elevation array length 3 does not match width*height (2*2).' },
    { name: 'equal longitudes', change: { lonMax: 0 }, error: 'Degenerate coordinate range: lon [0, 0], lat [0, 1].' },
    { name: 'NaN latitude', change: { latMax: NaN }, error: 'Degenerate coordinate range: lon [0, 1], lat [0, NaN].' },
    { name: 'zero spacing', change: { resolutionLatDeg: 0 }, error: 'Invalid grid spacing: lon=1, lat=0.' },
    { name: 'infinite spacing', change: { resolutionLonDeg: Infinity }, error: 'Invalid grid spacing: lon=Infinity, lat=1.' },
    { name: 'no data at all', change: { elevations: new Float32Array(4).fill(NaN) }, error: 'Grid has no valid (non-NoData) elevation samples.' },
  ])('refuses $name', ({ change, error }) => {
    expect(() => checkElevationGrid({ ...base, ...change })).toThrow(new Error(error));
  });

  it('admits a grid with one valid sample', () => {
    expect(() => checkElevationGrid({ ...base, elevations: Float32Array.from([NaN, NaN, NaN, -3]) })).not.toThrow();
  });
});
