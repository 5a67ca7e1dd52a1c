// Where a frame's main-thread time goes with one overlay feature on: a CPU
// profile of 60 frames (after 20 settling frames) of the overlay figures' page,
// its functions ranked by self time. Not minified, so the names are the code's.
// Run: taskset -c 0-3 node bench/scene/overlay_profile.mjs ghosts,measurements [frames=60]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const features = (process.argv[2] ?? 'ghosts').split(',');
const frames = Number(process.argv[3] ?? 60);

const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-overlay-profile-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
writeFileSync(
  path.join(dir, 'index.html'),
  `<!doctype html><style>html,body{margin:0;height:100%;background:#000}#vue{position:relative;width:100%;height:100%}</style><div id="vue"></div><script type="module" src="${path.join(here, 'overlays_page.ts')}"></script>`,
);
await build({ root: dir, configFile: false, logLevel: 'silent', build: { outDir: path.join(dir, 'dist'), minify: false } });
const types = { '.glb': 'model/gltf-binary', '.html': 'text/html', '.js': 'text/javascript' };
const server = createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname;
  const file = name.startsWith('/resources/')
    ? path.join(here, '../..', path.normalize(name).replace(/^(\.\.[/\\])+/, ''))
    : path.join(dir, 'dist', name === '/' ? 'index.html' : name);
  let body;
  try {
    body = readFileSync(file);
  } catch {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' }).end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-frame-rate-limit', '--disable-gpu-vsync', '--no-first-run'],
});
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
page.on('pageerror', (e) => console.error('page error:', e.message));
await page.goto(`http://127.0.0.1:${server.address().port}/`);
const cdp = await page.context().newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
for (const feature of features) {
  // The feature on and settled: shaders compiled, buffers uploaded.
  await page.evaluate((f) => window.profileOverlay.on(f), feature);
  await cdp.send('Profiler.start');
  const times = await page.evaluate((n) => window.profileOverlay.frames(n), frames);
  const { profile } = await cdp.send('Profiler.stop');
  await page.evaluate((f) => window.profileOverlay.off(f), feature);
  report(feature, times, profile);
}
await browser.close();
server.close();

function report(feature, times, profile) {
  const total = profile.samples.length;
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  for (const id of profile.samples) {
    const { functionName, url, lineNumber } = byId.get(id).callFrame;
    const key = `${functionName || '(anonymous)'} ${path.basename(url)}:${lineNumber + 1}`;
    self.set(key, (self.get(key) ?? 0) + 1);
  }
  console.log(`${feature}: frame interval ${times.intervalMs.toFixed(1)} ms, main thread ${times.workMs.toFixed(1)} ms (medians); self time over ${total} samples:`);
  for (const [key, n] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 30)) console.log(`${((100 * n) / total).toFixed(1).padStart(5)}%  ${key}`);
}
