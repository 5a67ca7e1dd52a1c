// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { describeGeoTiffCrs } from './describeGeoTiffCrs';
import { readGeoTiffGrid } from './geoTiffGrid';

// made by tests/fixtures/terrain/geotiff/make_fixtures.sh
const fixture = (name: string) => readFileSync(new URL(`../../../tests/fixtures/terrain/geotiff/${name}`, import.meta.url));

describe('readGeoTiffGrid', () => {
  it('reads a WGS84 file north-up, bounds at pixel centres', async () => {
    const g = await readGeoTiffGrid(fixture('wgs84_nodata.tif'), 'w.tif');
    expect([g.width, g.height, g.sourceCrs, g.sourceFileName]).toEqual([6, 4, 'EPSG:4326', 'w.tif']);
    expect(g.lonMin).toBeCloseTo(5.005, 12);
    expect(g.lonMax).toBeCloseTo(5.055, 12);
    expect(g.latMin).toBeCloseTo(43.005, 12);
    expect(g.latMax).toBeCloseTo(43.035, 12);
    expect(g.resolutionLonDeg).toBeCloseTo(0.01, 12);
    // image row 3 (southernmost) is grid row 0: -100 - col - 30
    expect(Array.from(g.elevations.subarray(0, 6))).toEqual([-130, -131, -132, -133, -134, -135]);
    expect(g.elevations[3 * 6]).toBe(-100);
  });

  it('turns the no-data value into NaN, compared as stored in float32', async () => {
    const g = await readGeoTiffGrid(fixture('wgs84_nodata.tif'), 'w.tif');
    // image row 1, column 2 is grid row 2
    expect(g.elevations[2 * 6 + 2]).toBeNaN();
    expect(Array.from(g.elevations).filter(Number.isNaN)).toHaveLength(1);
  });

  it.each(['wgs84_deflate.tif', 'wgs84_int16.tif'])('reads %s to the same grid', async (file) => {
    const plain = await readGeoTiffGrid(fixture('wgs84_nodata.tif'), 'a');
    const other = await readGeoTiffGrid(fixture(file), 'a');
    expect(other).toEqual(plain);
  });

  it.each([
    { file: 'utm31.tif', error: 'This GeoTIFF is in WGS 84 / UTM zone 31N (EPSG:32631). Velmora reads GeoTIFF terrains in WGS84 (EPSG:4326).' },
    { file: 'etrs89.tif', error: 'This GeoTIFF is in ETRS89 (EPSG:4258). Velmora reads GeoTIFF terrains in WGS84 (EPSG:4326).' },
    { file: 'plain.tif', error: '"f.tif" has no GeoTIFF georeferencing (GeoKeyDirectory) -- not a valid bathymetry source.' },
    { file: 'no_bands.tif', error: '"f.tif" has no raster bands.' },
    { file: 'transform_only.tif', error: '"f.tif" has no affine transform (ModelPixelScale/ModelTiepoint) -- not a georeferenced GeoTIFF.' },
    { file: 'rgb.tif', error: '"f.tif" is a colour image (RGB), not a grid of heights. Velmora reads GeoTIFF terrains with the heights in the first band.' },
    { file: 'local_grid.tif', error: 'This GeoTIFF is in Harbour grid 2019 (no EPSG code). Velmora reads GeoTIFF terrains in WGS84 (EPSG:4326).' },
  ])('refuses $file', async ({ file, error }) => {
    await expect(readGeoTiffGrid(fixture(file), 'f.tif')).rejects.toThrow(new Error(error));
  });
});

describe('a stored colour GeoTIFF', () => {
  it('still rebuilds from its first band', async () => {
    const g = await readGeoTiffGrid(fixture('rgb.tif'), 'rgb.tif', false);
    expect([g.width, g.height]).toEqual([6, 4]);
    expect(g.elevations.some((v) => v > 0)).toBe(true);
  });
});

describe('readGeoTiffGrid against GDAL', () => {
  it('places samples marked as points at their tie points', async () => {
    const g = await readGeoTiffGrid(fixture('wgs84_point.tif'), 'p.tif');
    // GDAL's XYZ of the same file (make_fixtures.sh): x, y, value per node from the north
    const nodes = readFileSync(new URL('../../../tests/fixtures/terrain/geotiff/wgs84_point.gdal.xyz', import.meta.url), 'utf8')
      .trim().split('\n').map((line) => line.split(' ').map(Number));
    expect(nodes).toHaveLength(g.width * g.height);
    nodes.forEach(([x, y, v], i) => {
      const c = i % g.width;
      const r = g.height - 1 - Math.floor(i / g.width);
      expect(g.lonMin + c * g.resolutionLonDeg).toBeCloseTo(x, 9);
      expect(g.latMin + r * g.resolutionLatDeg).toBeCloseTo(y, 9);
      const h = g.elevations[r * g.width + c];
      if (Math.fround(v) === Math.fround(-9999.9)) expect(h).toBeNaN();
      else expect(h).toBe(v);
    });
  });
});

describe('describeGeoTiffCrs', () => {
  it.each([
    { keys: { GTModelTypeGeoKey: 1, ProjectedCSTypeGeoKey: 32601 }, want: 'WGS 84 / UTM zone 1N (EPSG:32601)' },
    { keys: { GTModelTypeGeoKey: 1, ProjectedCSTypeGeoKey: 32760 }, want: 'WGS 84 / UTM zone 60S (EPSG:32760)' },
    { keys: { GTModelTypeGeoKey: 1, ProjectedCSTypeGeoKey: 2154, PCSCitationGeoKey: 'RGF93 / Lambert-93' }, want: 'RGF93 / Lambert-93 (EPSG:2154)' },
    { keys: { GTModelTypeGeoKey: 1, ProjectedCSTypeGeoKey: 2154, PCSCitationGeoKey: '  ', GTCitationGeoKey: 'L93' }, want: 'L93 (EPSG:2154)' },
    { keys: { GTModelTypeGeoKey: 1, ProjectedCSTypeGeoKey: 3857 }, want: 'EPSG:3857' },
    { keys: { GTModelTypeGeoKey: 1, ProjectedCSTypeGeoKey: 32767, GTCitationGeoKey: 'Local grid' }, want: 'Local grid (no EPSG code)' },
    { keys: { GTModelTypeGeoKey: 1 }, want: 'a projected coordinate system with no EPSG code' },
    { keys: { GTModelTypeGeoKey: 2, GeographicTypeGeoKey: 4230 }, want: 'ED50 (EPSG:4230)' },
    { keys: { GTModelTypeGeoKey: 2, GeographicTypeGeoKey: 7844, GeogCitationGeoKey: 'x' }, want: 'GDA2020 (EPSG:7844)' },
    { keys: { GTModelTypeGeoKey: 2, GeographicTypeGeoKey: 4326 }, want: 'EPSG:4326' },
    { keys: { GTModelTypeGeoKey: 2, GeographicTypeGeoKey: 4612, GeogCitationGeoKey: 'JGD2000' }, want: 'JGD2000 (EPSG:4612)' },
    { keys: { GTModelTypeGeoKey: 2, GeographicTypeGeoKey: 32767, GeogCitationGeoKey: 'My datum' }, want: 'My datum (no EPSG code)' },
    { keys: { GTModelTypeGeoKey: 2, GeographicTypeGeoKey: 32767 }, want: 'a geographic coordinate system with no EPSG code' },
    { keys: { GTModelTypeGeoKey: 3 }, want: 'a geocentric coordinate system' },
    { keys: { GTModelTypeGeoKey: 32767, GTCitationGeoKey: 'Harbour grid' }, want: 'Harbour grid (no EPSG code)' },
    { keys: { GTModelTypeGeoKey: 32767 }, want: 'an unknown coordinate system' },
    { keys: { GTCitationGeoKey: 'Harbour grid' }, want: 'Harbour grid (no EPSG code)' },
    { keys: { GTModelTypeGeoKey: 7, GTCitationGeoKey: 'Harbour grid' }, want: 'an unknown coordinate system' },
    { keys: {}, want: 'an unknown coordinate system' },
  ])('$want', ({ keys, want }) => expect(describeGeoTiffCrs(keys)).toBe(want));
});
