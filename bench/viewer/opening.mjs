// Opening a project on the real host (serve mode, Chromium): from the double click on its home
// card to the first frame that shows its terrain, against the sum of the parts in the same page
// (the project's selects and the source read, the import worker on the same request, a bare
// scene manager given that mesh, warmed and drawn once). One 1000 × 1000 XYZ terrain and 2,000
// measurements. The two are measured in turn, the order alternating, after a reload each.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import { startServeHost } from '../lib/serveHost.mjs';

const root = resolve(import.meta.dirname, '../..');
const executablePath = process.env.CHROMIUM_PATH ?? execFileSync('which', ['chromium']).toString().trim();
const SIDE = Number(process.env.TERRAIN_SIDE ?? 1000);
const RUNS = Number(process.env.OPEN_RUNS ?? 5);
const PREFIX = '/__bench__/opening/';
const MARK = 'scene-first-terrain-frame';

async function buildModule(entry, name, prefix) {
  const output = await build({
    configFile: false,
    logLevel: 'silent',
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    oxc: { jsx: { runtime: 'automatic', development: false } },
    base: prefix,
    worker: { format: 'es' },
    build: {
      write: false,
      minify: true,
      lib: { entry, formats: ['es'], fileName: () => name },
    },
  });
  const files = new Map();
  for (const result of Array.isArray(output) ? output : [output]) {
    for (const item of result.output) files.set(prefix + item.fileName, item.type === 'chunk' ? item.code : item.source);
  }
  return files;
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], max: s[s.length - 1] };
};
const fmt = ({ min, median, max }) => `${min.toFixed(0)} / ${median.toFixed(0)} / ${max.toFixed(0)}`;

const home = mkdtempSync(join(tmpdir(), 'velmora-bench-opening-'));
const { url, child } = startServeHost(home);
// The data layer with the import worker (as the project load bench builds it), and the scene apart.
const files = new Map([
  ...(await buildModule(join(root, 'e2e/fixtures/projectTerrainsEntry.ts'), 'data.js', `${PREFIX}data/`)),
  ...(await buildModule(join(import.meta.dirname, 'opening_entry.ts'), 'scene.js', `${PREFIX}scene/`)),
]);
const browser = await chromium.launch({
  executablePath, headless: true,
  args: ['--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  // Routing never sees the tile workers an import worker starts: each import worker gets their
  // script at hand and starts them from blobs, as the wizard's end-to-end test does.
  const tileWorker = [...files.entries()].find(([name]) => name.includes('tileBand.worker'))?.[1];
  const shim = tileWorker === undefined ? '' :
    `{const source=${JSON.stringify(String(tileWorker))};const Base=self.Worker;self.Worker=class extends Base{constructor(url,options){super(String(url).includes('tileBand.worker')?URL.createObjectURL(new Blob([source],{type:'text/javascript'})):url,options);}};}\n`;
  await context.route(`**${PREFIX}**`, (route) => {
    const name = new URL(route.request().url()).pathname;
    const body = files.get(name);
    if (body === undefined) return route.fulfill({ status: 404 });
    return route.fulfill({ status: 200, contentType: 'text/javascript', body: /[iI]mport\.worker/.test(name) ? shim + String(body) : body });
  });
  const page = await context.newPage();
  const address = await url;
  await page.goto(address);
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  const load = (p) =>
    p.evaluate(async (prefix) => {
      window.__open = { ...(await import(`${prefix}data/data.js`)), ...(await import(`${prefix}scene/scene.js`)) };
    }, PREFIX);
  await load(page);

  const projectId = await page.evaluate(async (side) => {
    const data = window.__open;
    const project = await data.createProject('Opening bench', '');
    const lines = ['lon lat depth'];
    for (let r = 0; r < side; r++) for (let c = 0; c < side; c++) lines.push(`${(5 + c * 1e-4).toFixed(6)} ${(43 + r * 1e-4).toFixed(6)} ${(20 + ((r * 7 + c * 3) % 50) * 0.1).toFixed(1)}`);
    const request = { type: 'import', format: 'xyz', sourceFileName: 'bench.xyz', text: lines.join('\n') + '\n', delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth' };
    const result = await data.runImportWorker(request).result;
    const row = await data.importDataset(project.id, request, result);
    for (let i = 0; i < 2000; i++) {
      await data.dbInsertMeasurement({ id: crypto.randomUUID(), project_id: project.id, type: 'distance', name: null, layer_id: row.id, visible: 1,
        points: JSON.stringify([{ lat: 43, lon: 5, localX: i % 100, elevation: -20, localZ: 0 }, { lat: 43, lon: 5, localX: i % 100 + 10, elevation: -21, localZ: 5 }]),
        result: JSON.stringify({ horizontalMeters: 11, distance3dMeters: 11, depthDifferenceMeters: 1, deeperPoint: 'B', bearingDegrees: 60, repere: 'projet' }) });
    }
    return project.id;
  }, SIDE);

  // The viewer: double click on the card to the first frame with the terrain.
  async function throughViewer() {
    await page.goto(address);
    await page.locator('.home-carte-corps').first().waitFor();
    const card = page.locator('.home-carte-corps').first();
    const box = await card.boundingBox();
    await page.evaluate(() => {
      window.__pressedAt = null;
      document.addEventListener('dblclick', () => (window.__pressedAt = performance.now()), { capture: true, once: true });
    });
    await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0, MARK, { timeout: 300_000 });
    return page.evaluate((mark) => performance.getEntriesByName(mark)[0].startTime - window.__pressedAt, MARK);
  }

  // The parts, in a page showing home: selects, source read, worker, bare manager drawn once.
  async function theParts() {
    await page.goto(address);
    await page.locator('.home-carte-corps').first().waitFor();
    await load(page);
    return page.evaluate(async ([id, mark]) => {
      const data = window.__open;
      const started = performance.now();
      await data.dbSelectProject(id);
      const [row] = await data.dbSelectDatasets(id);
      await data.dbSelectMeasurements(id);
      const request = await data.datasetImportRequest(row);
      request.rebuild = true;
      const origin = data.projectFrameOrigin(await data.dbSelectProject(id));
      if (origin) request.frameOrigin = origin;
      const workerStarted = performance.now();
      const result = await data.runImportWorker(request).result;
      const workerMs = performance.now() - workerStarted;
      const box = document.createElement('div');
      box.style.cssText = 'position:fixed;inset:0;z-index:10';
      document.body.append(box);
      const manager = new data.SceneManager(box);
      manager.addLayer(row.id, result.mesh, result.origin);
      manager.fitAll();
      await manager.prechauffer();
      while (performance.getEntriesByName(mark).length === 0) await new Promise((r) => requestAnimationFrame(r));
      const total = performance.getEntriesByName(mark)[0].startTime - started;
      manager.dispose();
      box.remove();
      return { total, workerMs };
    }, [projectId, MARK]);
  }

  const viewer = [];
  const parts = [];
  const workers = [];
  for (let run = 0; run < RUNS; run++) {
    const order = run % 2 === 0 ? ['viewer', 'parts'] : ['parts', 'viewer'];
    for (const which of order) {
      if (which === 'viewer') viewer.push(await throughViewer());
      else {
        const p = await theParts();
        parts.push(p.total);
        workers.push(p.workerMs);
      }
    }
  }
  const ratio = stats(viewer).median / stats(parts).median;
  console.log(`terrain: ${SIDE} x ${SIDE} XYZ, 2,000 measurements; ${RUNS} runs each, alternating; min / median / max, ms`);
  console.log(`card to first terrain frame (viewer): ${fmt(stats(viewer))}`);
  console.log(`sum of the parts in the same page:    ${fmt(stats(parts))}`);
  console.log(`  of which the import worker alone:   ${fmt(stats(workers))}`);
  console.log(`ratio of the medians: ${ratio.toFixed(2)} (goal at most 1.15)`);
} finally {
  await browser.close();
  child.kill('SIGTERM');
  rmSync(home, { recursive: true, force: true });
}
