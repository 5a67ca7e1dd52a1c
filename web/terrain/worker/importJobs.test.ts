import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { encodeGebcoGridFile } from '../gebco/gebcoGridFile';
import { GEBCO_ATTRIBUTION, GEBCO_DATASET_URL, GEBCO_DISCLAIMER } from '../gebco/gebcoGrid';
import type { ImportRequest, TerrainImportMessage } from './import.protocol';
import { runRasterImport } from './rasterImportJob';
import { runXyzImport } from './xyzImportJob';

interface Posted {
  message: TerrainImportMessage;
  transfer: Transferable[];
}

function collect(run: (post: (m: TerrainImportMessage, t?: Transferable[]) => void) => void | Promise<void>) {
  const posted: Posted[] = [];
  const done = run((message, transfer = []) => posted.push({ message, transfer }));
  return Promise.resolve(done).then(() => posted);
}

function xyzText(cols: number, rows: number, z = (c: number, r: number) => -10 - c - r): string {
  let text = 'lon lat depth\n';
  for (let r = 0; r < rows; r++) for (let c = 0; c < cols; c++) text += `${(5 + c * 0.0001).toFixed(4)} ${(43 + r * 0.0001).toFixed(4)} ${z(c, r)}\n`;
  return text;
}

const xyz = (text: string, extra: Partial<ImportRequest> = {}): ImportRequest => ({
  type: 'import', format: 'xyz', sourceFileName: 'survey.xyz', text, delimiter: 'space', hasHeader: true,
  mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, ...extra,
});

function gebcoFile(width: number, height: number): ArrayBuffer {
  const elevations = Float32Array.from({ length: width * height }, (_, i) => -100 - (i % 7));
  return encodeGebcoGridFile({
    bounds: { lonMin: 5, lonMax: 5 + (width - 1) / 240, latMin: 43, latMax: 43 + (height - 1) / 240 },
    gridWidth: width, gridHeight: height, elevations, elevationRange: { min: -106, max: -100 },
    metadata: { source: 'GEBCO', datasetVersion: 'GEBCO_2026', resolutionArcsec: 15, downloadedAtMs: 0, sourceUrl: GEBCO_DATASET_URL, attribution: GEBCO_ATTRIBUTION, disclaimer: GEBCO_DISCLAIMER },
  }).slice().buffer;
}

const kinds = (posted: Posted[]) => posted.map(({ message: m }) => (m.type === 'progress' ? `progress:${m.phase}` : m.type));

describe('the text import job', () => {
  it('sends the phases, the meta before any tile, then done', async () => {
    const posted = await collect((post) => runXyzImport(xyz(xyzText(130, 66)), post));
    expect(kinds(posted)).toEqual([
      'progress:Reading the file', 'progress:Building the grid', 'progress:Building the terrain',
      'meta', 'chunk', 'chunk', 'chunk', 'chunk', 'chunk', 'chunk', 'progress:Done', 'done',
    ]);
  });

  it('moves the height grid and the one buffer of the tile, copying the edge fade', async () => {
    const posted = await collect((post) => runXyzImport(xyz(xyzText(65, 65)), post));
    const meta = posted.find((p) => p.message.type === 'meta')!;
    if (meta.message.type !== 'meta') throw new Error('no meta');
    const { heightGrid } = meta.message.terrainMeta;
    expect(meta.transfer).toEqual([heightGrid.elevations.buffer, heightGrid.geodeticElevations.buffer]);
    const chunk = posted.find((p) => p.message.type === 'chunk')!;
    if (chunk.message.type !== 'chunk') throw new Error('no chunk');
    const lods = chunk.message.chunk.lods;
    // every level's own arrays live in one buffer of the tile's alone
    expect(chunk.transfer).toHaveLength(1);
    for (const [level, lod] of lods.entries()) {
      expect(chunk.transfer).toContain(lod.positions.buffer);
      // the exact level's indices are the same for every tile: the page has its own
      if (level === 0) expect(lod.indices).toHaveLength(0);
      else expect(chunk.transfer).toContain(lod.indices.buffer);
      expect(chunk.transfer).toContain(lod.elevations.buffer);
      expect(chunk.transfer).not.toContain(lod.edgeFade.buffer);
    }
  });

  it('fills the metadata of a WGS84 text grid', async () => {
    // 66 x 66 nodes, one row unreadable, one node missing
    const lines = xyzText(66, 66).split('\n');
    lines[5] = '5.0004 43.0000 not-a-number';
    const posted = await collect((post) => runXyzImport(xyz(lines.join('\n')), post));
    const meta = posted.find((p) => p.message.type === 'meta')!.message;
    if (meta.type !== 'meta') throw new Error('no meta');
    expect(meta.metadata).toMatchObject({
      sourceFileName: 'survey.xyz', pointCount: 66 * 66 - 1, skippedRows: 1, gridWidth: 66, gridHeight: 66, missingCells: 1,
      lonRange: { min: 5, max: 5.0065 }, elevationRange: { min: -140, max: -10 },
    });
    expect(meta.metadata.sourceCrs).toBeUndefined();
    expect(meta.metadata.sourceSpacingMeters).toBeCloseTo(0.0001 * 81500, 1);
    expect(meta.metadata.center.lon).toBeCloseTo(5.00325, 9);
    expect(meta.naturalOrigin).toEqual({ lon: meta.metadata.center.lon, lat: meta.metadata.center.lat, elevation: 0 });
    expect(meta.origin).toEqual(meta.naturalOrigin);
  });

  it('uses the frame origin of the request', async () => {
    const frameOrigin = { lon: 4.9, lat: 42.9, elevation: 3 };
    const posted = await collect((post) => runXyzImport(xyz(xyzText(3, 3), { frameOrigin }), post));
    const meta = posted.find((p) => p.message.type === 'meta')!.message;
    expect(meta.type === 'meta' && meta.origin).toEqual(frameOrigin);
  });

  it('reports the UTM extras', async () => {
    let text = '';
    for (let r = 0; r < 300; r++) for (let c = 0; c < 300; c++) text += `${600000 + 10 * c}\t${4800000 + 10 * r}\t${-20 - c}\n`;
    const request = xyz(text, { hasHeader: false, delimiter: 'tab', coordinateSystem: { kind: 'utm', zone: 31, hemisphere: 'N' }, elevationSign: 'elevation' });
    const posted = await collect((post) => runXyzImport(request, post));
    const meta = posted.find((p) => p.message.type === 'meta')!.message;
    if (meta.type !== 'meta') throw new Error(JSON.stringify(posted.at(-1)?.message));
    expect(meta.metadata.sourceCrs).toBe('EPSG:32631');
    expect(meta.metadata.sourceSpacingMeters).toBe(10);
    expect(meta.metadata.outsideCells).toBeGreaterThan(0);
    // the source has no hole: every no-data node is an outside one, and none is missing
    const nan = Array.from(meta.terrainMeta.heightGrid.elevations).filter(Number.isNaN).length;
    expect(nan).toBe(meta.metadata.outsideCells);
    expect(meta.metadata.missingCells).toBe(0);
  });

  it('reads EMO text', async () => {
    let text = 'lon;lat;min;max;mean;sd;n\n';
    for (let r = 0; r < 4; r++) for (let c = 0; c < 4; c++) text += `${5 + c * 0.001};${43 + r * 0.001};1;2;${r === 1 && c === 1 ? '' : 30 + c};0;1\n`;
    const posted = await collect((post) => runXyzImport({ type: 'import', format: 'emo', sourceFileName: 'a.emo', text }, post));
    const meta = posted.find((p) => p.message.type === 'meta')!.message;
    if (meta.type !== 'meta') throw new Error('no meta');
    expect(meta.metadata).toMatchObject({ pointCount: 16, skippedRows: 1, missingCells: 1, elevationRange: { min: -33, max: -30 } });
  });

  it.each([
    { name: 'a raster format', request: { type: 'import', format: 'geotiff', sourceFileName: 'a.tif' } as ImportRequest, error: 'xyzImportWorker received an unsupported request (format="geotiff").' },
    { name: 'too few rows', request: xyz('h\n1 2 3\n1 3 4\n'), error: 'Only 2 valid data rows found -- check the column mapping.' },
  ])('answers $name with one error', async ({ request, error }) => {
    const posted = await collect((post) => runXyzImport(request, post));
    expect(posted.at(-1)!.message).toEqual({ type: 'error', message: error });
    expect(posted.filter((p) => p.message.type === 'error')).toHaveLength(1);
  });

  it('refuses a ship track at import, and still opens it as a stored terrain', async () => {
    const text = readFileSync('tests/fixtures/terrain/xyz/track.xyz', 'utf8');
    const request = xyz(text, { delimiter: 'comma', elevationSign: 'depth' });
    const refused = await collect((post) => runXyzImport(request, post));
    expect(refused.map((p) => p.message).at(-1)).toEqual({
      type: 'error',
      message:
        'Too few points for a grid: 1,200 points over 1,200 x 500 cells. This looks like soundings or a track, not a gridded surface: ' +
        'grid the soundings first (for example in your survey software) and import the grid.',
    });
    const reopened = await collect((post) => runXyzImport({ ...request, rebuild: true }, post));
    expect(kinds(reopened)).toEqual(['progress:Reading the file', 'progress:Building the grid', 'progress:Building the terrain', 'meta', 'progress:Done', 'done']);
  });

  it('counts the points a later point in the same cell replaced', async () => {
    const text = xyzText(5, 5) + '5.0000 43.0000 -99\n5.0001 43.0000 -98\n';
    const posted = await collect((post) => runXyzImport(xyz(text), post));
    const meta = posted.find((p) => p.message.type === 'meta')!.message;
    expect(meta.type === 'meta' && [meta.metadata.pointCount, meta.metadata.replacedPoints]).toEqual([27, 2]);
  });

  it('reports progress every 250 tiles', async () => {
    // 25 x 10 tiles
    const width = 25 * 64 + 1;
    const height = 10 * 64 + 1;
    const buffer = gebcoFile(width, height);
    const posted = await collect((post) => runRasterImport({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer }, post));
    const k = kinds(posted);
    expect(k.filter((x) => x === 'chunk')).toHaveLength(250);
    expect(k.slice(-4)).toEqual(['chunk', 'progress:Building the terrain (250 tiles)', 'progress:Done', 'done']);
  }, 30_000);
});

describe('the raster import job', () => {
  it('reads a GEBCO grid file without a grid phase', async () => {
    const posted = await collect((post) => runRasterImport({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer: gebcoFile(3, 3) }, post));
    expect(kinds(posted)).toEqual(['progress:Reading the file', 'progress:Building the terrain', 'meta', 'chunk', 'progress:Done', 'done']);
    const meta = posted[2].message;
    if (meta.type !== 'meta') throw new Error('no meta');
    expect(meta.metadata).toMatchObject({ pointCount: 9, skippedRows: 0, sourceCrs: 'EPSG:4326', missingCells: 0 });
  });

  it.each([
    { format: 'xyz' as const, error: 'rasterImportWorker received a text-based "xyz" request.' },
    { format: 'emo' as const, error: 'rasterImportWorker received a text-based "emo" request.' },
  ])('refuses $format', async ({ format, error }) => {
    const posted = await collect((post) => runRasterImport({ type: 'import', format, sourceFileName: 'a', text: '' }, post));
    expect(posted.map((p) => p.message)).toEqual([{ type: 'error', message: error }]);
  });

  it('passes the common check before tiling', async () => {
    const posted = await collect((post) => runRasterImport({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer: gebcoFile(5, 1) }, post));
    expect(posted.at(-1)!.message).toEqual({ type: 'error', message: 'Grid too small to triangulate (5 x 1); need at least 2x2.' });
  });
});
