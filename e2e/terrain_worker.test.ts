// The import workers as Vite bundles them, run by runImportWorker in Chromium:
// module workers, transfers and cancel in a real browser. The terrain module
// is not on the program's pages yet, so the test builds a page of its own.
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildPage } from '../tools/harness/libraryBuild.mjs';
import { serveStatic } from '../tools/harness/staticServer.mjs';
import { launchBrowser, pagesPerTest } from './harness/browser';

const root = fileURLToPath(new URL('..', import.meta.url));
let dir = '';
let server: Awaited<ReturnType<typeof serveStatic>> | undefined;
let origin = '';
let browser: Browser;
const openPage = pagesPerTest(() => browser);

const ENTRY = `
import { runImportWorker, encodeGebcoGridFile } from ${JSON.stringify(path.join(root, 'web/terrain/index.ts'))};
import { runRasterImport } from ${JSON.stringify(path.join(root, 'web/terrain/worker/rasterImportJob.ts'))};
import { chunkForKeeping } from ${JSON.stringify(path.join(root, 'web/terrain/worker/sharedLevelArrays.ts'))};
import { readGeoTiffGrid } from ${JSON.stringify(path.join(root, 'web/terrain/readers/geoTiffGrid.ts'))};
import { startImportWorker } from ${JSON.stringify(path.join(root, 'web/terrain/worker/runImportWorker.ts'))};
// the real import worker, with the kinds of message it sends noted on the side
const seenTypes = new Set();
const watchedStart = (kind) => {
  const worker = startImportWorker(kind);
  worker.addEventListener('message', (event) => seenTypes.add(event.data.type));
  return worker;
};
window.terrain = { runImportWorker, encodeGebcoGridFile, runRasterImport, chunkForKeeping, watchedStart, seenTypes, readGeoTiffGrid };
window.terrainReady = true;
`;

beforeAll(async () => {
  dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-terrain-e2e-'));
  // An icon of its own, so the browser's probe for /favicon.ico does not log a 404 on the page.
  writeFileSync(path.join(dir, 'index.html'), '<!doctype html><link rel="icon" href="data:,"><script type="module" src="./entry.ts"></script>');
  writeFileSync(path.join(dir, 'entry.ts'), ENTRY);
  await buildPage({ root: dir, outDir: path.join(dir, 'dist') });
  server = await serveStatic(path.join(dir, 'dist'), { mounts: { '/fixtures/': path.join(root, 'tests/fixtures/terrain') } });
  origin = server.url.replace(/\/$/, '');
  browser = await launchBrowser();
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

async function terrainPage() {
  const page = await openPage('main', `${origin}/`);
  await page.waitForFunction(() => (window as unknown as { terrainReady?: boolean }).terrainReady === true);
  return page;
}

describe('the import workers in Chromium', () => {
  it('tiles an XYZ text in the text worker and transfers the levels', async () => {
    const page = await terrainPage();
    const got = await page.evaluate(async () => {
      const { runImportWorker } = (window as any).terrain;
      let text = 'lon lat depth\n';
      for (let r = 0; r < 100; r++) for (let c = 0; c < 140; c++) text += `${5 + c * 0.0001} ${43 + r * 0.0001} ${20 + c * 0.1}\n`;
      const phases: string[] = [];
      const run = runImportWorker({
        type: 'import', format: 'xyz', sourceFileName: 's.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      }, (p: string) => phases.push(p));
      const result = await run.result;
      const lod = result.mesh.chunks[0].lods[0];
      return {
        phases,
        chunks: result.mesh.chunks.map((c: any) => [c.chunkX, c.chunkY]),
        pointCount: result.metadata.pointCount,
        range: result.metadata.elevationRange,
        types: [lod.positions.constructor.name, lod.indices.constructor.name, lod.edgeFade.constructor.name],
        heights: result.mesh.heightGrid.elevations.length,
      };
    });
    expect(got.phases).toEqual(['Reading the file', 'Building the grid', 'Building the terrain', 'Done']);
    expect(got.chunks).toEqual([[0, 0], [1, 0], [2, 0], [0, 1], [1, 1], [2, 1]]);
    expect(got.pointCount).toBe(14000);
    expect(got.range.min).toBeCloseTo(-33.9, 4);
    expect(got.types).toEqual(['Float32Array', 'Uint32Array', 'Float32Array']);
    expect(got.heights).toBe(14000);
  });

  it('reads a GEBCO grid file and a GeoTIFF in the raster worker', async () => {
    const page = await terrainPage();
    const got = await page.evaluate(async () => {
      const { runImportWorker, encodeGebcoGridFile } = (window as any).terrain;
      const elevations = Float32Array.from({ length: 70 * 70 }, (_, i) => -100 - (i % 13));
      const file = encodeGebcoGridFile({
        bounds: { lonMin: 5, lonMax: 5 + 69 / 240, latMin: 43, latMax: 43 + 69 / 240 }, gridWidth: 70, gridHeight: 70, elevations,
        elevationRange: { min: -112, max: -100 },
        metadata: { source: 'GEBCO', datasetVersion: 'GEBCO_2026', resolutionArcsec: 15, downloadedAtMs: 0, sourceUrl: 'u', attribution: 'a', disclaimer: 'd' },
      });
      const gebco = await runImportWorker({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer: file.buffer }).result;
      const tiff = await (await fetch('/fixtures/geotiff/wgs84_nodata.tif')).arrayBuffer();
      const geotiff = await runImportWorker({ type: 'import', format: 'geotiff', sourceFileName: 'w.tif', buffer: tiff }).result;
      const refused = await (async () => {
        const utm = await (await fetch('/fixtures/geotiff/utm31.tif')).arrayBuffer();
        try {
          await runImportWorker({ type: 'import', format: 'geotiff', sourceFileName: 'u.tif', buffer: utm }).result;
          return 'accepted';
        } catch (e) {
          return (e as Error).message;
        }
      })();
      return {
        gebco: [gebco.metadata.gridWidth, gebco.mesh.chunks.length, gebco.metadata.sourceCrs],
        geotiff: [geotiff.metadata.gridWidth, geotiff.metadata.gridHeight, geotiff.metadata.missingCells],
        refused,
      };
    });
    expect(got.gebco).toEqual([70, 4, 'EPSG:4326']);
    expect(got.geotiff).toEqual([6, 4, 1]);
    expect(got.refused).toBe('This GeoTIFF is in WGS 84 / UTM zone 31N (EPSG:32631). Velmora reads GeoTIFF terrains in WGS84 (EPSG:4326).');
  });

  it('decodes a compressed GeoTIFF\'s blocks in its decoder workers to the heights read on one thread', async () => {
    const page = await terrainPage();
    const workers: string[] = [];
    page.on('worker', (worker) => workers.push(worker.url()));
    const got = await page.evaluate(async () => {
      const { runImportWorker, readGeoTiffGrid } = (window as any).terrain;
      const results = [];
      for (const name of ['slope_100km.tif', 'layout_deflate_tiled.tif']) {
        const bytes = await (await fetch(`/fixtures/geotiff/${name}`)).arrayBuffer();
        const alone = await readGeoTiffGrid(bytes.slice(0), name);
        const imported = await runImportWorker({ type: 'import', format: 'geotiff', sourceFileName: name, buffer: bytes }).result;
        const heights: Float32Array = imported.mesh.heightGrid.geodeticElevations;
        const differing = alone.elevations.findIndex((v: number, i: number) => !Object.is(v, heights[i]));
        results.push({ name, cells: [alone.elevations.length, heights.length], differing });
      }
      return results;
    });
    expect(got).toEqual([
      { name: 'slope_100km.tif', cells: [expect.any(Number), expect.any(Number)], differing: -1 },
      { name: 'layout_deflate_tiled.tif', cells: [expect.any(Number), expect.any(Number)], differing: -1 },
    ]);
    for (const { cells } of got) expect(cells[0]).toBe(cells[1]);
    expect(workers.some((url) => /geoTiffTiles\.worker/.test(url))).toBe(true);
  });

  it('bundles the geodesy into both workers and keeps three.js out of them', () => {
    const assets = path.join(dir, 'dist', 'assets');
    const workers = readdirSync(assets).filter((f) => /(Import|tileBand)\.worker.*\.js$/.test(f));
    expect(workers.map((f) => f.replace(/-[\w-]+\.js$/, ''))).toEqual(expect.arrayContaining(['rasterImport.worker', 'xyzImport.worker']));
    for (const file of workers) {
      const code = readFileSync(path.join(assets, file), 'utf8');
      // three.js registers itself under this name in every build
      expect(code).not.toContain('__THREE__');
    }
  });

  it('passes a reader failure on as the rejection', async () => {
    const page = await terrainPage();
    const message = await page.evaluate(async () => {
      const { runImportWorker } = (window as any).terrain;
      try {
        await runImportWorker({ type: 'import', format: 'emo', sourceFileName: 'e.emo', text: 'a;b\n1;2;3;4;5\n' }).result;
        return 'accepted';
      } catch (e) {
        return (e as Error).message;
      }
    });
    expect(message).toBe('Only 1 valid data rows found -- check the column mapping.');
  });

  it.each([
    { when: 'at once', phase: null },
    { when: 'while building the terrain', phase: 'Building the terrain' },
  ])('cancels $when', async ({ phase }) => {
    const page = await terrainPage();
    const got = await page.evaluate(async (cancelAt) => {
      const { runImportWorker } = (window as any).terrain;
      let text = '';
      for (let r = 0; r < 300; r++) for (let c = 0; c < 300; c++) text += `${5 + c * 0.0001} ${43 + r * 0.0001} ${-20}\n`;
      const phases: string[] = [];
      let run: any;
      run = runImportWorker({
        type: 'import', format: 'xyz', sourceFileName: 's.xyz', text, delimiter: 'space', hasHeader: false,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 },
      }, (p: string) => {
        phases.push(p);
        if (p === cancelAt) run.cancel();
      });
      if (cancelAt === null) run.cancel();
      try {
        await run.result;
        return { message: 'resolved', phases };
      } catch (e) {
        return { message: (e as Error).message, phases };
      }
    }, phase);
    expect(got.message).toBe('Import cancelled.');
    expect(got.phases.includes('Done')).toBe(false);
  });
});

// 20 x 20 tiles of a GEBCO file: enough for every tile worker and a 250-tile progress message
async function startParallelPage() {
  const page = await terrainPage();
  const tileWorkers: string[] = [];
  page.on('worker', (w) => {
    if (w.url().includes('tileBand.worker')) tileWorkers.push(w.url());
  });
  await page.evaluate(() => {
    const n = 20 * 64 + 1;
    const elevations = Float32Array.from({ length: n * n }, (_, i) => -300 - ((i * 7919) % 17) - (i % n) / 40 + (i % 5 === 0 && i < n * 300 ? NaN : 0));
    const file = (window as any).terrain.encodeGebcoGridFile({
      bounds: { lonMin: 5, lonMax: 5 + (n - 1) / 240, latMin: 43, latMax: 43 + (n - 1) / 240 }, gridWidth: n, gridHeight: n, elevations,
      elevationRange: { min: -350, max: -300 },
      metadata: { source: 'GEBCO', datasetVersion: 'GEBCO_2026', resolutionArcsec: 15, downloadedAtMs: 0, sourceUrl: 'u', attribution: 'a', disclaimer: 'd' },
    });
    (window as any).gebcoFile = file.buffer;
  });
  return { page, tileWorkers };
}

describe('tiling in parallel tile workers', () => {
  it('sends what one thread sends, in the same order, and leaves no worker behind', async () => {
    const { page, tileWorkers } = await startParallelPage();
    const got = await page.evaluate(async () => {
      const { runImportWorker, runRasterImport, chunkForKeeping, watchedStart, seenTypes } = (window as any).terrain;
      const digest = async (a: ArrayBufferView) =>
        Array.from(new Uint8Array(await crypto.subtle.digest('SHA-1', new Uint8Array(a.buffer as ArrayBuffer, a.byteOffset, a.byteLength))).slice(0, 8)).join('.');
      const lodDigest = async (lod: any) =>
        [await digest(lod.positions), await digest(lod.indices), await digest(lod.elevations), await digest(lod.edgeFade), lod.triangleCount, lod.baseVertexCount].join('/');
      const chunkDigest = async (c: any) => `${c.chunkX},${c.chunkY}:${(await Promise.all(c.lods.map(lodDigest))).join(' ')}`;

      const phases: string[] = [];
      const buffer = (window as any).gebcoFile;
      const result = await runImportWorker({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer }, (p: string) => phases.push(p), watchedStart).result;
      const types = [...seenTypes].sort();
      const parallel = { phases, heights: await digest(result.mesh.heightGrid.elevations), chunks: await Promise.all(result.mesh.chunks.map(chunkDigest)) };

      // the same request on this page's own thread, where no tile worker is started
      const messages: any[] = [];
      await runRasterImport({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer }, (m: any) => messages.push(m), { cores: 1, startTileWorker: null });
      const meta = messages.find((m) => m.type === 'meta');
      const alone = {
        phases: messages.filter((m) => m.type === 'progress').map((m) => m.phase),
        heights: await digest(meta.terrainMeta.heightGrid.elevations),
        // as the page keeps them
        chunks: await Promise.all(messages.filter((m) => m.type === 'chunk').map((m) => chunkDigest(chunkForKeeping(m.chunk)))),
      };
      return { parallel, alone, types, expectedWorkers: Math.min(8, navigator.hardwareConcurrency - 1) };
    });
    // the tile workers' rows went straight to the page, none through the import worker
    if (got.expectedWorkers > 1) expect(got.types).toEqual(['done', 'meta', 'progress', 'tilePorts', 'tiles']);
    expect(got.parallel.phases).toContain('Building the terrain (250 tiles)');
    expect(got.parallel).toEqual(got.alone);
    expect(got.parallel.chunks.length).toBeGreaterThan(250);
    expect(tileWorkers).toHaveLength(got.expectedWorkers > 1 ? got.expectedWorkers : 0);
    await expect.poll(() => page.workers().length, { timeout: 10_000 }).toBe(0);
  }, 180_000);

  it.each([
    { when: 'at once', phase: null },
    { when: 'while reading', phase: 'Reading the file' },
    { when: 'while placing the grid', phase: 'Building the terrain' },
    { when: 'after 250 tiles', phase: 'Building the terrain (250 tiles)' },
    { when: 'after the last tile, before done', phase: 'Done' },
  ])('cancels $when and ends every worker', async ({ phase }) => {
    const { page, tileWorkers } = await startParallelPage();
    const got = await page.evaluate(async (cancelAt) => {
      const { runImportWorker, watchedStart, seenTypes } = (window as any).terrain;
      const phases: string[] = [];
      let run: any = null;
      run = runImportWorker({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer: (window as any).gebcoFile }, (p: string) => {
        phases.push(p);
        if (p === cancelAt) run.cancel();
      }, watchedStart);
      if (cancelAt === null) run.cancel();
      const types = () => [...seenTypes];
      try {
        await run.result;
        return { message: 'resolved', phases, types: types() };
      } catch (e) {
        return { message: (e as Error).message, phases, types: types() };
      }
    }, phase);
    expect(got.message).toBe('Import cancelled.');
    expect(got.phases.at(-1) ?? null).toBe(phase);
    if (phase?.startsWith('Building the terrain (')) {
      expect(tileWorkers.length).toBeGreaterThan(1);
      // cancelled while rows were coming straight from the tile workers
      expect(got.types).toEqual(expect.arrayContaining(['tilePorts', 'tiles']));
    }
    await expect.poll(() => page.workers().length, { timeout: 10_000 }).toBe(0);
  }, 180_000);
});

