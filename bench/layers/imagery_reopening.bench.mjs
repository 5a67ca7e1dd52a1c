// Reopening a project with two 4096 × 4096 mosaics through the real host in serve mode and
// Debian's Chromium: with their stored previews, against the same project with the previews
// removed (both GeoTIFFs decoded again). From the double click on the project's card until both
// are drawn: the CPU time of the browser's processes (the page's worker included), the page
// thread's long-task time and its longest task. The two projects alternate, the order swapping
// each round.
//   node bench/layers/imagery_reopening.bench.mjs [--runs N]
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { buildLibrary, importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { homeLayout } from '../../tools/harness/environment.mjs';
import { runBench } from '../lib/bench.mjs';
import { pidsMatching, processesCpuMs } from '../lib/processCpu.mjs';
import { startHost } from '../../tools/harness/host.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const SIDE = 4096;
const PREFIX = '/__bench__/imagery/';
// the host's home is removed by stop()
const host = await startHost();
const home = host.home;
const appData = path.join(homeLayout(home).XDG_DATA_HOME, 'com.velmora3.app');

// Two mosaics as a survey would store them, and their previews at the stored effort.
const lib = await importLibrary(path.resolve(import.meta.dirname, 'imagery_entry.ts'));
const wasm = (dir, file) => new WebAssembly.Module(readFileSync(path.join(root, `node_modules/@jsquash/webp/codec/${dir}/${file}`)));
lib.initImageryCodecs({ encoder: wasm('enc', 'webp_enc_simd.wasm'), decoder: wasm('dec', 'webp_dec.wasm') });
const mosaics = [];
for (const [k, bounds] of [[0, [5.0, 43.02, 5.02, 43.0]], [1, [5.01, 43.03, 5.03, 43.01]]]) {
  const pixels = Buffer.alloc(SIDE * SIDE * 3);
  let seed = 7 + k;
  for (let y = 0, i = 0; y < SIDE; y++)
    for (let x = 0; x < SIDE; x++, i += 3) {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      const grain = (seed >> 16) & 15;
      pixels[i] = ((x >> 4) % 200) + grain;
      pixels[i + 1] = ((y >> 4) % 180) + grain;
      pixels[i + 2] = (((x + y) >> 5) % 150) + 60 * k + grain;
    }
  const ppm = path.join(home, `m${k}.ppm`);
  const tif = path.join(home, `m${k}.tif`);
  writeFileSync(ppm, Buffer.concat([Buffer.from(`P6\n${SIDE} ${SIDE}\n255\n`), pixels]));
  execFileSync('gdal_translate', ['-q', '-co', 'COMPRESS=DEFLATE', '-a_srs', 'EPSG:4326', '-a_ullr', ...bounds.map(String), ppm, tif], {
    env: { ...process.env, GDAL_PAM_ENABLED: 'NO' },
  });
  const bytes = new Uint8Array(readFileSync(tif));
  const decoded = await lib.readGeoTiffImagery(bytes, `m${k}.tif`);
  mosaics.push({ bytes, webp: await lib.encodeImageryPreview(decoded), bounds: decoded.bounds });
}

const built = await buildLibrary({ entry: path.join(root, 'e2e/fixtures/imageryEntry.ts'), fileName: 'seed.js', base: PREFIX, worker: true });
const files = new Map([...built.files].map(([name, text]) => [`${PREFIX}${name}`, text]));
// this browser is the one whose root was not there before it
const rootsBefore = new Set(pidsMatching('remote-debugging-pipe'));
const browser = await launchChromium();
const roots = pidsMatching('remote-debugging-pipe').filter((pid) => !rootsBefore.has(pid));
if (roots.length !== 1) throw new Error(`expected one new browser, found ${roots.length}`);
const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
await context.route(`**${PREFIX}**`, (route) => {
  const body = files.get(new URL(route.request().url()).pathname);
  return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
});
// The page thread's long tasks, from the start of every page.
await context.addInitScript(() => {
  window.__tasks = [];
  new PerformanceObserver((list) => window.__tasks.push(...list.getEntries().map((e) => [e.startTime, e.duration]))).observe({ type: 'longtask', buffered: true });
});
const page = await context.newPage();
page.on('console', (m) => { if (m.type() === 'error') console.error('page:', m.text().slice(0, 300)); });
const address = host.urls.main;
await page.goto(address);
await page.locator('.home-carte, .etat-vide').first().waitFor();
await page.evaluate(`import('${PREFIX}seed.js').then((m) => { window.__seed = m; })`);
await page.waitForFunction(() => '__seed' in window);
const seeded = await page.evaluate(async (boxes) => {
  const seed = window.__seed;
  let text = 'lon lat depth\n';
  for (let r = 0; r <= 20; r++) for (let k = 0; k <= 20; k++) text += `${(4.995 + k * 0.002).toFixed(4)} ${(42.995 + r * 0.002).toFixed(4)} ${40 + k * 3 + r}\n`;
  const req = {
    type: 'import', format: 'xyz', sourceFileName: 'seabed.xyz', text, delimiter: 'space', hasHeader: true,
    mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
  };
  const out = {};
  for (const name of ['With previews', 'From sources']) {
    const project = await seed.createProject(name, '');
    const terrain = await seed.importDataset(project.id, req, await seed.runImportWorker(req).result);
    const layers = [];
    for (const [k, bounds] of boxes.entries()) {
      const id = seed.newId();
      const projectPath = `projects/${project.id}/imagery/${id}/source.tif`;
      await seed.createImageryLayer({ id, projectId: project.id, sourceLayerId: terrain.id, name: `m${k}`, originalFilename: `m${k}.tif`, kind: 'raster', projectPath, bounds });
      layers.push({ id, projectPath });
    }
    out[name] = { id: project.id, layers };
  }
  return out;
}, mosaics.map((m) => m.bounds));
for (const [name, project] of Object.entries(seeded)) {
  project.layers.forEach(({ projectPath }, k) => {
    const folder = path.join(appData, path.dirname(projectPath));
    mkdirSync(folder, { recursive: true });
    writeFileSync(path.join(appData, projectPath), mosaics[k].bytes);
    if (name === 'With previews') writeFileSync(path.join(folder, 'preview.webp'), mosaics[k].webp);
  });
}

const browserPids = () => {
  const all = [];
  const walk = (pid) => {
    all.push(pid);
    let kids = [];
    try {
      kids = execFileSync('pgrep', ['-P', String(pid)]).toString().trim().split('\n').map(Number);
    } catch {}
    kids.forEach(walk);
  };
  walk(roots[0]);
  return all;
};

const longest = {};
const opening = async (name) => {
  await page.goto(address);
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().waitFor({ timeout: 60_000 });
  await page.waitForTimeout(1500);
  const pids = browserPids();
  const before = processesCpuMs(pids);
  const from = await page.evaluate(() => performance.now());
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('imagery-layer-drawn').length >= 2, undefined, { timeout: 90_000 });
  const cpu = processesCpuMs(browserPids()) - before;
  const tasks = await page.evaluate((t0) => window.__tasks.filter(([start]) => start >= t0).map(([, d]) => d), from);
  (longest[name] ??= []).push(Math.max(0, ...tasks));
  return { cpu, script: tasks.reduce((a, b) => a + b, 0) };
};

const samples = new Map();
const side = (name, key) => ({
  name,
  run: async (run) => {
    const id = `${name}:${run}`;
    if (!samples.has(id)) samples.set(id, await opening(name));
    return samples.get(id)[key];
  },
});
try {
  await runBench({
    bench: 'imagery reopening',
    runs: 4,
    figures: [
      { figure: 'browser processes CPU, card to both drawn', baseline: 'From sources', sides: [side('With previews', 'cpu'), side('From sources', 'cpu')] },
      { figure: 'page-thread long-task time', baseline: 'From sources', sides: [side('With previews', 'script'), side('From sources', 'script')] },
    ],
  });
  for (const [name, xs] of Object.entries(longest)) console.log(`${name}: longest page-thread task ${xs.map((x) => x.toFixed(0)).join(', ')} ms`);
} finally {
  await browser.close();
  await host.stop();
}
