// @vitest-environment node
import { readdirSync, readFileSync } from 'node:fs';
import { Pool } from 'geotiff';
import { describe, expect, it } from 'vitest';
import { readGeoTiffGrid as referenceGeoTiff } from '../../../tests/terrain/referenceReaders/geoTiffGrid';
import { readNetcdfGrid as referenceNetcdf } from '../../../tests/terrain/referenceReaders/netcdfGrid';
import type { ElevationGrid } from '../elevationGrid';
import { readGeoTiffGrid } from './geoTiffGrid';
import { readNetcdfGrid } from './netcdfGrid';
import { decodeTileJob, type TileJob } from './tileDecoding';

// The decoder workers' own code, answering on this thread as a worker would, each job counted.
const decoded = { jobs: 0, ended: 0 };
class DecoderStandIn extends EventTarget {
  postMessage(job: TileJob): void {
    decoded.jobs += 1;
    void decodeTileJob(job).then(({ reply }) => this.dispatchEvent(new MessageEvent('message', { data: reply })));
  }
  terminate(): void {
    decoded.ended += 1;
  }
}
const standInDecoders = () => new Pool(3, () => new DecoderStandIn() as unknown as Worker);

const folder = (format: string) => new URL(`../../../tests/fixtures/terrain/${format}/`, import.meta.url);
const files = (format: string, ext: string) => readdirSync(folder(format)).filter((f) => f.endsWith(ext));
// a fresh copy each time, as a worker receives it
const bytesOf = (format: string, file: string) => new Uint8Array(readFileSync(new URL(file, folder(format)))).buffer;

type Read = (bytes: ArrayBuffer, name: string, atImport: boolean) => Promise<ElevationGrid> | ElevationGrid;

async function outcome(read: Read, bytes: ArrayBuffer, name: string, atImport: boolean) {
  try {
    const { elevations, ...rest } = await read(bytes, name, atImport);
    return { ...rest, elevations: Array.from(elevations, (v) => (Number.isNaN(v) ? 'NaN' : v)) };
  } catch (error) {
    return { error: (error as Error).message };
  }
}

const formats = [
  { format: 'geotiff', ext: '.tif', ours: readGeoTiffGrid, before: referenceGeoTiff },
  { format: 'netcdf', ext: '.nc', ours: readNetcdfGrid, before: referenceNetcdf },
];
const cases = formats.flatMap(({ format, ext, ours, before }) =>
  files(format, ext).flatMap((file) => [true, false].map((atImport) => ({ format, file, atImport, ours, before }))),
);

describe('the binary readers against the readers before', () => {
  it.each(cases)('$format $file (new import: $atImport) reads value for value, and so with its bytes handed over', async ({ format, file, atImport, ours, before }) => {
    const want = await outcome(before, bytesOf(format, file), file, atImport);
    expect(await outcome((b, n, a) => ours(b, n, a), bytesOf(format, file), file, atImport)).toEqual(want);
    expect(await outcome((b, n, a) => ours(b, n, a, true), bytesOf(format, file), file, atImport)).toEqual(want);
    if (format === 'geotiff') {
      expect(await outcome((b, n, a) => readGeoTiffGrid(b, n, a, false, standInDecoders), bytesOf(format, file), file, atImport)).toEqual(want);
    }
  });

  it.each([
    { file: 'layout_deflate_tiled.tif', pooled: true },
    { file: 'slope_100km.tif', pooled: true },
    // one block, or nothing to decode: no workers started
    { file: 'wgs84_deflate.tif', pooled: false },
    { file: 'layout_tiled.tif', pooled: false },
  ])('decodes the blocks of $file in the pool of decoders: $pooled, and ends it', async ({ file, pooled }) => {
    decoded.jobs = 0;
    decoded.ended = 0;
    await readGeoTiffGrid(bytesOf('geotiff', file), file, true, false, standInDecoders);
    expect(decoded.jobs > 1).toBe(pooled);
    expect(decoded.ended).toBe(pooled ? 3 : 0);
  });

  it.each([
    { format: 'geotiff', file: 'layout_strips5.tif', read: (b: ArrayBuffer) => readGeoTiffGrid(b, 'g', true, true) },
    { format: 'geotiff', file: 'wgs84_nodata.tif', read: (b: ArrayBuffer) => readGeoTiffGrid(b, 'g', true, true) },
    { format: 'netcdf', file: 'gmt_gridline.nc', read: (b: ArrayBuffer) => readNetcdfGrid(b, 'g', true, true) },
    { format: 'netcdf', file: 'cf_desc_lon_lat.nc', read: (b: ArrayBuffer) => readNetcdfGrid(b, 'g', true, true) },
  ])('keeps the heights of $file in the bytes handed over, and copies them otherwise', async ({ format, file, read }) => {
    const bytes = bytesOf(format, file);
    expect((await read(bytes)).elevations.buffer).toBe(bytes);
    const kept = bytesOf(format, file);
    const copy = new Uint8Array(kept).slice();
    const grid = await (format === 'geotiff' ? readGeoTiffGrid(kept, 'g') : readNetcdfGrid(kept, 'g'));
    expect(grid.elevations.buffer).not.toBe(kept);
    expect(new Uint8Array(kept)).toEqual(copy);
  });
});
