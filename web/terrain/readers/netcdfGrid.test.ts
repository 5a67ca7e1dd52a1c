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
    { file: 'cf_char.nc', error: /^"f\.nc": "flag": unsupported NetCDF numeric type "char"\.$/ },
    {
      file: 'cf_desc_lat_nc4.nc',
      error: /^"f\.nc" is not a valid classic NetCDF-3 file: it is a NetCDF-4 \(HDF5\) file; Velmora reads classic NetCDF-3 grids\. Convert it with nccopy -k classic\.$/,
    },
    { file: 'cf_not_length.nc', error: /^"f\.nc": "sst" has units "degC", which is not a length\. Velmora reads heights in metres, kilometres or feet\.$/ },
    {
      file: 'cf_projected_epsg.nc',
      error: /^"f\.nc" has projected coordinates \("x" is in m, EPSG:32631\), not longitude and latitude\. /,
    },
    {
      file: 'gmt_metres.nc',
      error: /^"f\.nc" has projected coordinates \("x_range" is in meters\), not longitude and latitude\. /,
    },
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

// GDAL's XYZ of a fixture (made beside it by make_fixtures.sh): x, y and the stored value of each node
function gdalNodes(file: string): [number, number, number][] {
  return readFileSync(new URL(`../../../tests/fixtures/terrain/netcdf/${file}`, import.meta.url), 'utf8')
    .trim()
    .split('\n')
    .map((line) => line.split(' ').map(Number) as [number, number, number]);
}

describe('readNetcdfGrid against GDAL', () => {
  it.each([
    { file: 'cf_km', noData: -99999, metres: (v: number) => v * 1000 },
    { file: 'cf_positive_down', noData: -32767, metres: (v: number) => -v },
    { file: 'cf_ubyte', noData: 255, metres: (v: number) => v },
    { file: 'cf_byte', noData: null, metres: (v: number) => v },
  ])('reads $file as GDAL does, in metres positive up', ({ file, noData, metres }) => {
    const g = readNetcdfGrid(fixture(`${file}.nc`), `${file}.nc`);
    const nodes = gdalNodes(`${file}.gdal.xyz`);
    expect(g.width * g.height).toBe(nodes.length);
    const got = nodes.map(([x, y]) => {
      const c = Math.round((x - g.lonMin) / g.resolutionLonDeg);
      const r = Math.round((y - g.latMin) / g.resolutionLatDeg);
      return g.elevations[r * g.width + c];
    });
    expect(got).toEqual(nodes.map(([, , v]) => (v === noData ? NaN : Math.fround(metres(v)))));
  });

  it.each([
    { file: 'cf_not_length.nc', want: [14.5, 14.6, 14.7, 14.8] },
    { file: 'gmt_metres.nc', want: [-23, -24, -21, -22] },
  ])('still rebuilds $file stored before it was refused', ({ file, want }) => {
    expect(Array.from(readNetcdfGrid(fixture(file), file, false).elevations)).toEqual(want.map(Math.fround));
  });

  it('reads a GMT grid with its heights in kilometres', () => {
    const g = readNetcdfGrid(fixture('gmt_km.nc'), 'g.nc');
    expect(Array.from(g.elevations)).toEqual([-2000, -2500, -1000, -1500]);
  });

  it('says a text file is not NetCDF in one sentence', () => {
    const text = new TextEncoder().encode('5.00 43.00 -10\n5.01 43.00 -11\n');
    expect(() => readNetcdfGrid(text, 'survey.nc')).toThrow(
      new Error('"survey.nc" is not a valid classic NetCDF-3 file: it is a text file; Velmora reads classic NetCDF-3 grids. Import a text grid as XYZ instead.'),
    );
  });
});


/** A classic CF file of float heights on a lat × lon grid, big-endian as the format is. */
function writeFloatGrid(lats: number[], lons: number[], heights: number[], fill: number): Uint8Array {
  const parts: number[] = [];
  const int = (v: number) => parts.push((v >>> 24) & 255, (v >>> 16) & 255, (v >>> 8) & 255, v & 255);
  const name = (s: string) => {
    int(s.length);
    for (const ch of s) parts.push(ch.charCodeAt(0));
    while (parts.length % 4) parts.push(0);
  };
  const float = (v: number) => {
    const b = new DataView(new ArrayBuffer(4));
    b.setFloat32(0, v);
    for (let i = 0; i < 4; i++) parts.push(b.getUint8(i));
  };
  const absent = () => (int(0), int(0));
  parts.push(0x43, 0x44, 0x46, 1);
  int(0);
  int(0x0a), int(2), name('lat'), int(lats.length), name('lon'), int(lons.length);
  absent();
  const begins: number[] = [];
  int(0x0b), int(3);
  for (const [v, dims] of [['lat', [0]], ['lon', [1]]] as const) {
    name(v), int(1), int(dims[0]), absent(), int(6), int((v === 'lat' ? lats : lons).length * 8);
    begins.push(parts.length);
    int(0);
  }
  name('z'), int(2), int(0), int(1);
  int(0x0c), int(1), name('_FillValue'), int(5), int(1), float(fill);
  int(5), int(heights.length * 4);
  begins.push(parts.length);
  int(0);
  const header = parts.length;
  const sizes = [lats.length * 8, lons.length * 8, heights.length * 4];
  const bytes = new Uint8Array(header + sizes[0] + sizes[1] + sizes[2]);
  bytes.set(parts);
  const view = new DataView(bytes.buffer);
  let at = header;
  [lats, lons].forEach((values, k) => {
    view.setInt32(begins[k], at);
    values.forEach((v, i) => view.setFloat64(at + i * 8, v));
    at += sizes[k];
  });
  view.setInt32(begins[2], at);
  heights.forEach((v, i) => view.setFloat32(at + i * 4, v));
  return bytes;
}

describe('readNetcdfGrid on long rows', () => {
  // rows longer than one decoding stretch, with fill values in each, read from every byte alignment
  const width = 5000;
  const lons = Array.from({ length: width }, (_, i) => 10 + i * 0.001);
  const rows = (fill: number) => Array.from({ length: 2 * width }, (_, i) => (i % 4999 === 17 ? fill : i % 3001 === 5 ? -fill : -(i % 7919) - 0.25));
  const reversed = (values: number[]) => [0, 1].flatMap((r) => values.slice(r * width, (r + 1) * width).reverse());
  it.each([
    { name: 'longitude ascending', fill: -9999, lons, order: (v: number[]) => v },
    { name: 'longitude descending', fill: -9999, lons: [...lons].reverse(), order: reversed },
    // both zeros equal a fill of 0
    { name: 'a fill of zero', fill: 0, lons, order: (v: number[]) => v },
  ])('reads them with $name', ({ fill, lons: axis, order }) => {
    const heights = rows(fill);
    const file = writeFloatGrid([0, 0.01], axis, heights, fill);
    const want = order(heights).map((v) => (v === fill ? NaN : Math.fround(v)));
    for (const shift of [0, 1, 2, 3]) {
      const held = new Uint8Array(file.length + shift);
      held.set(file, shift);
      const g = readNetcdfGrid(held.subarray(shift), 'long.nc');
      expect([g.width, g.height, shift]).toEqual([width, 2, shift]);
      const got = Array.from(g.elevations);
      // the first wrong value, not ten thousand lines of diff
      const bad = got.findIndex((v, i) => !Object.is(v, want[i]));
      expect({ bad, got: got[bad], want: want[bad] }).toEqual({ bad: -1, got: undefined, want: undefined });
    }
  });
});
