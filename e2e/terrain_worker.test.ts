// The import workers as Vite bundles them, run by runImportWorker in Chromium:
// module workers, transfers and cancel in a real browser. The terrain module
// is not on the program's pages yet, so the test builds a page of its own.
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, pagesPerTest } from './harness/browser';

const root = fileURLToPath(new URL('..', import.meta.url));
let dir = '';
let server: Server;
let origin = '';
let browser: Browser;
const openPage = pagesPerTest(() => browser);

const ENTRY = `
import { runImportWorker, encodeGebcoGridFile } from ${JSON.stringify(path.join(root, 'web/terrain/index.ts'))};
window.terrain = { runImportWorker, encodeGebcoGridFile };
window.terrainReady = true;
`;

beforeAll(async () => {
  dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-terrain-e2e-'));
  writeFileSync(path.join(dir, 'index.html'), '<!doctype html><script type="module" src="./entry.ts"></script>');
  writeFileSync(path.join(dir, 'entry.ts'), ENTRY);
  await build({
    root: dir,
    configFile: false,
    logLevel: 'silent',
    build: { outDir: path.join(dir, 'dist'), emptyOutDir: true },
    worker: { format: 'es' },
  });
  const types: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.tif': 'image/tiff' };
  server = createServer((req, res) => {
    const url = new URL(req.url ?? '/', 'http://x');
    const file = url.pathname === '/' ? '/index.html' : url.pathname;
    const full = url.pathname.startsWith('/fixtures/')
      ? path.join(root, 'tests/fixtures/terrain', file.slice('/fixtures/'.length))
      : path.join(dir, 'dist', file);
    try {
      const body = readFileSync(full);
      res.writeHead(200, { 'content-type': types[path.extname(full)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  browser = await launchBrowser();
}, 120_000);

afterAll(async () => {
  await browser?.close();
  await new Promise<void>((resolve) => (server ? server.close(() => resolve()) : resolve()));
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

  it('bundles the geodesy into both workers and keeps three.js out of them', () => {
    const assets = path.join(dir, 'dist', 'assets');
    const workers = readdirSync(assets).filter((f) => /Import\.worker.*\.js$/.test(f));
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
