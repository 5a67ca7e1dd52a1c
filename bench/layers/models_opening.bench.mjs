// Opening a project with 60 placed models of three files (one a 500,000-triangle Draco GLB)
// through the real host in serve mode and Debian's Chromium, from the first terrain frame until
// every placement is drawn, against the bare reading and parsing of the same three files
// (readModelFile and loadModel alone, same page). Both sides: the CPU time of the browser's
// processes (the Draco workers included) and the page thread's long-task time, alternating.
//   node bench/layers/models_opening.bench.mjs [--runs N]
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Document, NodeIO } from '@gltf-transform/core';
import { KHRDracoMeshCompression } from '@gltf-transform/extensions';
import draco3d from 'draco3dgltf';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { homeLayout } from '../../tools/harness/environment.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { runBench } from '../lib/bench.mjs';
import { pidsMatching, processesCpuMs } from '../lib/processCpu.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const PREFIX = '/__bench__/models/';
const PROJECT = 'Sixty models';
const INSTANCES = 60;

/** A wavy sheet of side × side cells, two triangles each. */
async function sheet(side, compress) {
  const doc = new Document();
  const buffer = doc.createBuffer();
  const n = side + 1;
  const positions = new Float32Array(n * n * 3);
  for (let r = 0, i = 0; r < n; r++)
    for (let k = 0; k < n; k++, i += 3) positions.set([k / side * 10 - 5, Math.sin(k * 0.2) * Math.cos(r * 0.15), r / side * 10 - 5], i);
  const indices = new Uint32Array(side * side * 6);
  for (let r = 0, j = 0; r < side; r++)
    for (let k = 0; k < side; k++, j += 6) {
      const a = r * n + k;
      indices.set([a, a + n, a + 1, a + 1, a + n, a + n + 1], j);
    }
  const prim = doc.createPrimitive()
    .setAttribute('POSITION', doc.createAccessor().setType('VEC3').setArray(positions).setBuffer(buffer))
    .setIndices(doc.createAccessor().setType('SCALAR').setArray(indices).setBuffer(buffer))
    .setMaterial(doc.createMaterial('m').setBaseColorFactor([0.9, 0.6, 0.2, 1]));
  doc.createScene().addChild(doc.createNode('sheet').setMesh(doc.createMesh('sheet').addPrimitive(prim)));
  if (compress) doc.createExtension(KHRDracoMeshCompression).setRequired(true);
  const io = new NodeIO().registerExtensions([KHRDracoMeshCompression]).registerDependencies({
    'draco3d.encoder': await draco3d.createEncoderModule(),
    'draco3d.decoder': await draco3d.createDecoderModule(),
  });
  return io.writeBinary(doc);
}
function plyCloud(count) {
  const lines = ['ply', 'format ascii 1.0', `element vertex ${count}`, 'property float x', 'property float y', 'property float z', 'end_header'];
  for (let i = 0; i < count; i++) lines.push(`${Math.cos(i) * 3} ${(i % 97) / 30} ${Math.sin(i * 1.3) * 3}`);
  return new TextEncoder().encode(lines.join('\n') + '\n');
}
const files = [
  { name: 'heavy', format: 'glb', bytes: await sheet(500, true) },
  { name: 'light', format: 'glb', bytes: await sheet(40, false) },
  { name: 'cloud', format: 'ply', bytes: plyCloud(20_000) },
];

const host = await startHost();
const appData = path.join(homeLayout(host.home).XDG_DATA_HOME, 'com.velmora3.app');
const built = await buildLibrary({ entry: path.join(root, 'e2e/fixtures/modelsEntry.ts'), fileName: 'seed.js', base: PREFIX, worker: true });
const served = new Map([...built.files].map(([name, text]) => [`${PREFIX}${name}`, text]));
const rootsBefore = new Set(pidsMatching('remote-debugging-pipe'));
const browser = await launchChromium();
const roots = pidsMatching('remote-debugging-pipe').filter((pid) => !rootsBefore.has(pid));
if (roots.length !== 1) throw new Error(`expected one new browser, found ${roots.length}`);
const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
await context.route(`**${PREFIX}**`, (route) => {
  const body = served.get(new URL(route.request().url()).pathname);
  return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
});
await context.addInitScript(() => {
  window.__tasks = [];
  new PerformanceObserver((list) => window.__tasks.push(...list.getEntries().map((e) => [e.startTime, e.duration]))).observe({ type: 'longtask', buffered: true });
});
const page = await context.newPage();
page.on('console', (m) => { if (m.type() === 'error') console.error('page:', m.text().slice(0, 300)); });
const address = host.urls.main;
const loadSeed = async () => {
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(`import('${PREFIX}seed.js').then((m) => { window.__seed = m; })`);
  await page.waitForFunction(() => '__seed' in window);
};
await page.goto(address);
await loadSeed();
const assets = await page.evaluate(async ({ title, list, count }) => {
  const seed = window.__seed;
  const project = await seed.createProject(title, '');
  let text = 'lon lat depth\n';
  for (let r = 0; r <= 20; r++) for (let k = 0; k <= 20; k++) text += `${(4.995 + k * 0.002).toFixed(4)} ${(42.995 + r * 0.002).toFixed(4)} ${40 + k * 3 + r}\n`;
  const req = {
    type: 'import', format: 'xyz', sourceFileName: 'seabed.xyz', text, delimiter: 'space', hasHeader: true,
    mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
  };
  const terrain = await seed.importDataset(project.id, req, await seed.runImportWorker(req).result);
  const out = [];
  for (const file of list) {
    const id = seed.newId();
    const projectPath = `projects/${project.id}/models/${id}/${seed.newId()}.${file.format}`;
    await seed.createModelAsset({ id, projectId: project.id, name: file.name, originalFilename: `${file.name}.${file.format}`, format: file.format, projectPath, fileSizeBytes: 0, bounds: null, triangleCount: null });
    out.push({ id, projectId: project.id, projectPath, format: file.format });
  }
  for (let i = 0; i < count; i++) {
    const lon = 5.0 + (i % 10) * 0.003;
    const lat = 43.0 + Math.floor(i / 10) * 0.005;
    await seed.createModelInstance({ projectId: project.id, modelAssetId: out[i % 3].id, latitude: lat, longitude: lon, elevation: -60, terrainElevation: -60, sourceLayerId: terrain.id });
  }
  return out;
}, { title: PROJECT, list: files.map(({ name, format }) => ({ name, format })), count: INSTANCES });
assets.forEach(({ projectPath }, k) => {
  mkdirSync(path.join(appData, path.dirname(projectPath)), { recursive: true });
  writeFileSync(path.join(appData, projectPath), files[k].bytes);
});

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
const card = () => page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: PROJECT }) }).first();

// The project window: from its first terrain frame until every placement is drawn.
const opening = async () => {
  await page.goto(address);
  await card().waitFor({ timeout: 60_000 });
  await page.waitForTimeout(1000);
  await card().dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 90_000, polling: 5 });
  const before = processesCpuMs(browserPids());
  const from = await page.evaluate(() => performance.getEntriesByName('scene-first-terrain-frame')[0].startTime);
  await page.waitForFunction((n) => performance.getEntriesByName('model-instance-drawn').length >= n, INSTANCES, { timeout: 120_000 });
  const cpu = processesCpuMs(browserPids()) - before;
  const tasks = await page.evaluate((t0) => window.__tasks.filter(([start]) => start >= t0).map(([, d]) => d), from);
  return { cpu, script: tasks.reduce((a, b) => a + b, 0) };
};
// The same three files read and parsed, nothing else.
const bare = async () => {
  await page.goto(address);
  await loadSeed();
  await page.waitForTimeout(1000);
  const before = processesCpuMs(browserPids());
  const from = await page.evaluate(async (list) => {
    const t0 = performance.now();
    for (const a of list) await window.__seed.loadModel(await window.__seed.readModelFile(a.projectPath, a.projectId), a.format);
    return t0;
  }, assets);
  const cpu = processesCpuMs(browserPids()) - before;
  const tasks = await page.evaluate((t0) => window.__tasks.filter(([start]) => start >= t0).map(([, d]) => d), from);
  return { cpu, script: tasks.reduce((a, b) => a + b, 0) };
};

const samples = new Map();
const side = (name, run, key) => ({
  name,
  run: async (i) => {
    const id = `${name}:${i}`;
    if (!samples.has(id)) samples.set(id, await run());
    return samples.get(id)[key];
  },
});
try {
  await runBench({
    bench: 'models opening',
    runs: 4,
    figures: [
      { figure: 'browser processes CPU, first terrain frame to 60 drawn', baseline: 'read and parse', sides: [side('project window', opening, 'cpu'), side('read and parse', bare, 'cpu')] },
      { figure: 'page-thread long-task time', baseline: 'read and parse', sides: [side('project window', opening, 'script'), side('read and parse', bare, 'script')] },
    ],
  });
} finally {
  await browser.close();
  await host.stop();
}
