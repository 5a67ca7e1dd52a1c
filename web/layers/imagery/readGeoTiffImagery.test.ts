// @vitest-environment node
import { readFileSync } from 'node:fs';
import { fromArrayBuffer } from 'geotiff';
import { describe, expect, it } from 'vitest';
import { ImageryReadError, readGeoTiffImagery } from './readGeoTiffImagery';
import { guessImageryKind } from './imageryKind';

// made by tests/fixtures/imagery/make_fixtures.sh
const fixtureUrl = (name: string) => new URL(`../../../tests/fixtures/imagery/${name}`, import.meta.url);
const fixture = (name: string) => new Uint8Array(readFileSync(fixtureUrl(name)));

async function refusal(file: string): Promise<ImageryReadError> {
  const error = await readGeoTiffImagery(fixture(file), file).then(
    () => null,
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(ImageryReadError);
  return error as ImageryReadError;
}

const alphaOf = (rgba: Uint8Array) => Array.from(rgba.filter((_, i) => i % 4 === 3));

describe('readGeoTiffImagery refusals', () => {
  it.each([
    ['plain.tif', '"plain.tif" is not georeferenced: it carries no GeoTIFF position data, so Velmora can\'t place it.'],
    ['transform_only.tif', '"transform_only.tif" has no position on the ground (no tie point or pixel size), so Velmora can\'t place it.'],
    [
      'utm_20_1km.tif',
      '"utm_20_1km.tif" is 20.1 km × 20.1 km. A UTM mosaic over 20 km on a side must be reprojected to WGS84 first.',
    ],
    [
      'nad83.tif',
      '"nad83.tif" uses a coordinate system (EPSG:4269) that Velmora can\'t drape. Only WGS84 and UTM work: reproject it to WGS84 first.',
    ],
    [
      'user_defined.tif',
      '"user_defined.tif" uses a coordinate system that Velmora can\'t drape. Only WGS84 and UTM work: reproject it to WGS84 first.',
    ],
  ])('%s', async (file, message) => {
    expect((await refusal(file)).message).toBe(message);
  });

  it('refuses a file with no raster bands', async () => {
    const bytes = new Uint8Array(readFileSync(new URL('../../../tests/fixtures/terrain/geotiff/no_bands.tif', import.meta.url)));
    await expect(readGeoTiffImagery(bytes, 'n.tif')).rejects.toThrow(new ImageryReadError('"n.tif" has no raster bands.'));
  });

  it('wraps a decoding failure of a cut file in the colour-imagery message', async () => {
    const { message } = await refusal('truncated.tif');
    expect(message).toMatch(/^"truncated\.tif" couldn't be read as colour imagery: .+/);
  });
});

describe('readGeoTiffImagery results', () => {
  it('places a UTM mosaic of 19.9 km where GDAL does', async () => {
    const image = await readGeoTiffImagery(fixture('utm_19_9km.tif'), 'u.tif');
    const info = JSON.parse(readFileSync(fixtureUrl('utm_19_9km.gdalinfo.json'), 'utf8'));
    const ring: [number, number][] = info.wgs84Extent.coordinates[0];
    const lons = ring.map((p) => p[0]);
    const lats = ring.map((p) => p[1]);
    const { west, south, east, north } = image.bounds;
    const expected = [Math.min(...lons), Math.min(...lats), Math.max(...lons), Math.max(...lats)];
    [west, south, east, north].forEach((v, i) => expect(Math.abs(v - expected[i])).toBeLessThan(1e-6));
    expect([image.width, image.height]).toEqual([10, 10]);
    expect(Array.from(image.rgba.subarray(0, 4))).toEqual([90, 90, 90, 255]);
  });

  it('reads a geographic grey file with its zeros transparent, rows from the north', async () => {
    const image = await readGeoTiffImagery(fixture('grey_nodata0.tif'), 'g.tif');
    expect([image.width, image.height]).toEqual([4, 3]);
    expect(image.bounds.west).toBeCloseTo(5.0, 12);
    expect(image.bounds.east).toBeCloseTo(5.04, 12);
    expect(image.bounds.south).toBeCloseTo(43.0, 12);
    expect(image.bounds.north).toBeCloseTo(43.03, 12);
    expect(alphaOf(image.rgba)).toEqual([0, 255, 255, 0, 255, 255, 255, 255, 0, 255, 255, 0]);
    // the first row is the northern one: 0 10 20 0
    expect(image.rgba[4]).toBe(image.rgba[5]);
    expect(image.rgba[4]).toBeLessThan(image.rgba[8]);
  });

  it('reads a palette file as GDAL expands it, with the no-data index transparent', async () => {
    const image = await readGeoTiffImagery(fixture('palette_nodata0.tif'), 'p.tif');
    const tiff = await fromArrayBuffer(fixture('palette_nodata0.expanded.tif').slice().buffer);
    const [r, g, b] = (await (await tiff.getImage(0)).readRasters()) as unknown as Uint8Array[];
    const alpha = alphaOf(image.rgba);
    expect(alpha).toEqual([0, 255, 255, 0, 255, 255, 255, 255, 0, 255, 255, 0]);
    // GDAL blanks the no-data pixels; every other one keeps its palette colour
    const opaque = (_: unknown, p: number) => alpha[p] === 255;
    const ours = [...Array(12).keys()].filter((p) => opaque(0, p)).map((p) => Array.from(image.rgba.subarray(p * 4, p * 4 + 3)));
    expect(ours).toEqual([...Array(12).keys()].filter((p) => opaque(0, p)).map((p) => [r[p], g[p], b[p]]));
    expect(new Set(ours.map(String)).size).toBe(8);
  });

  it('keeps the alpha band of an RGBA file', async () => {
    const image = await readGeoTiffImagery(fixture('rgba.tif'), 'a.tif');
    expect(alphaOf(image.rgba)).toEqual([0, 10, 20, 0, 30, 40, 50, 60, 0, 70, 80, 0]);
  });

  it('decodes an 8000 × 2000 file to 4096 × 1024', async () => {
    const image = await readGeoTiffImagery(fixture('wide_8000x2000.tif'), 'w.tif');
    expect([image.width, image.height, image.rgba.length]).toEqual([4096, 1024, 4096 * 1024 * 4]);
    expect(Array.from(image.rgba.subarray(0, 4))).toEqual([120, 120, 120, 255]);
  });
});

describe('guessImageryKind', () => {
  it.each([
    ['site_bp_2024.tif', 'backscatter_mosaic'],
    ['bp.tif', 'backscatter_mosaic'],
    ['Area-BP.TIF', 'backscatter_mosaic'],
    ['bpm.tif', 'raster'],
    ['site_bpx.tif', 'raster'],
    ['North_Sidescan_mosaic.tif', 'backscatter_mosaic'],
    ['wreck side-scan.tiff', 'backscatter_mosaic'],
    ['BACKSCATTER.tif', 'backscatter_mosaic'],
    ['CathX_photomosaic_bp.tif', 'optical_mosaic'],
    ['orthophoto.tif', 'raster'],
  ])('%s is %s', (name, kind) => {
    expect(guessImageryKind(name)).toBe(kind);
  });
});
