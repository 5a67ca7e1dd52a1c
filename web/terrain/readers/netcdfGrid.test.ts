// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { readNetcdfGrid } from './netcdfGrid';

// made from the CDL beside them by tests/fixtures/terrain/netcdf/make_fixtures.sh
const fixture = (name: string) => readFileSync(new URL(`../../../tests/fixtures/terrain/netcdf/${name}`, import.meta.url));

describe('readNetcdfGrid', () => {
  it.each([
    {
      file: 'gmt_pixel.nc', name: 'GMT, pixel registration, north row first',
      want: { width: 3, height: 2, lonMin: 5.005, lonMax: 5.025, latMin: 43.005, latMax: 43.015, elevations: [-10, -11, -12, -20, -21, -22] },
    },
    {
      file: 'gmt_gridline.nc', name: 'GMT, gridline registration',
      want: { width: 3, height: 2, lonMin: 5, lonMax: 5.02, latMin: 43, latMax: 43.01, elevations: [-10, -11, -12, -20, -21, -22] },
    },
    {
      file: 'cf_desc_lat.nc', name: 'CF, latitude stored north to south, float fill value',
      want: { width: 4, height: 3, lonMin: 5, lonMax: 5.03, latMin: 43, latMax: 43.02, elevations: [-9, -10, -11, -12, -5, NaN, -7, -8, -1, -2, -3, -4] },
    },
    {
      file: 'cf_desc_lat_cdf2.nc', name: 'the same in 64-bit-offset form',
      want: { width: 4, height: 3, lonMin: 5, lonMax: 5.03, latMin: 43, latMax: 43.02, elevations: [-9, -10, -11, -12, -5, NaN, -7, -8, -1, -2, -3, -4] },
    },
    {
      file: 'cf_lon_major.nc', name: 'CF, longitude-major with longitude descending',
      want: { width: 3, height: 2, lonMin: 5, lonMax: 5.02, latMin: 43, latMax: 43.01, elevations: [-1, -2, -3, -4, -5, -6] },
    },
    {
      file: 'cf_packed_short.nc', name: 'CF, packed shorts with a fill value',
      want: { width: 3, height: 2, lonMin: 5, lonMax: 5.02, latMin: 43, latMax: 43.01, elevations: [-1000, -999, NaN, -950, -900, 0] },
    },
    {
      file: 'cf_int_fill.nc', name: 'CF, an int fill value beyond float32',
      want: { width: 2, height: 2, lonMin: 20, lonMax: 20.5, latMin: 10, latMax: 10.5, elevations: [NaN, -2147483646, -100, -200] },
    },
    {
      file: 'cf_record.nc', name: 'CF, latitude as the record dimension',
      want: { width: 3, height: 4, lonMin: 100, lonMax: 101, latMin: 0, latMax: 1.5, elevations: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12] },
    },
  ])('reads $name', ({ file, want }) => {
    const g = readNetcdfGrid(fixture(file), file);
    expect([g.width, g.height]).toEqual([want.width, want.height]);
    for (const key of ['lonMin', 'lonMax', 'latMin', 'latMax'] as const) expect(g[key]).toBeCloseTo(want[key], 5);
    expect(g.resolutionLonDeg).toBeCloseTo((want.lonMax - want.lonMin) / (want.width - 1), 5);
    expect(Array.from(g.elevations)).toEqual(want.elevations.map((v) => Math.fround(v)));
    expect(g.sourceFileName).toBe(file);
  });

  it.each([
    { file: 'cf_packed_short.nc', crs: 'EPSG:4326' },
    { file: 'cf_int_fill.nc', crs: 'EPSG:4258' },
    { file: 'cf_desc_lat.nc', crs: 'EPSG:4326' },
    { file: 'gmt_pixel.nc', crs: 'EPSG:4326' },
  ])('names $crs for $file', ({ file, crs }) => expect(readNetcdfGrid(fixture(file), file).sourceCrs).toBe(crs));

  it.each([
    {
      file: 'cf_desc_lat_nc4.nc',
      error: /^"f\.nc" is not a valid classic NetCDF-3 file: .+/,
    },
    { file: 'cf_byte.nc', error: /^"z": unsupported NetCDF numeric type "byte"\.$/ },
    {
      file: 'cf_projected.nc',
      error: /^"f\.nc" has projected coordinates \("x" is in m\), not longitude and latitude\. Velmora reads NetCDF terrains in WGS84 longitude and latitude\.$/,
    },
  ])('refuses $file', ({ file, error }) => {
    expect(() => readNetcdfGrid(fixture(file), 'f.nc')).toThrow(error);
  });

  it('refuses a file with neither layout', () => {
    // the GMT file without its z variable's name: rename by patching the header bytes
    const bytes = new Uint8Array(fixture('gmt_pixel.nc'));
    const text = new TextDecoder('latin1').decode(bytes);
    for (const name of ['x_range', 'y_range']) {
      const at = text.indexOf(name);
      bytes[at] = 'q'.charCodeAt(0);
    }
    expect(() => readNetcdfGrid(bytes, 'f.nc')).toThrow(
      '"f.nc": unrecognized NetCDF variable schema (neither GMT grid nor CF lat/lon variables found).',
    );
  });
});
