// The memory ceiling of the page in Chromium: imports square GEBCO-format
// grids of growing size through the real module workers, keeps each mesh as
// the page would, and samples the resident memory of the renderer process
// (page and its workers share it) until an import fails or the page dies.
// The size cap is lifted for this measurement only. Run: node bench/terrain/chromium_ceiling.mjs [sizes...]
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const sizes = process.argv.slice(2).map(Number).filter(Boolean);
if (sizes.length === 0) sizes.push(2000, 4000, 6000, 8000, 10000, 12000);
const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-terrain-ceiling-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));

writeFileSync(path.join(dir, 'index.html'), '<!doctype html><script type="module" src="./entry.ts"></script>');
writeFileSync(
  path.join(dir, 'entry.ts'),
  `import { runImportWorker, encodeGebcoGridFile } from ${JSON.stringify(path.join(root, 'web/terrain/index.ts'))};
   window.importSquare = async (n) => {
     const elevations = new Float32Array(n * n);
     for (let r = 0; r < n; r++) for (let c = 0; c < n; c++) elevations[r * n + c] = -1000 + 200 * Math.sin(c / 50) * Math.cos(r / 70);
     const step = 1 / 2400;
     const file = encodeGebcoGridFile({
       bounds: { lonMin: 5, lonMax: 5 + (n - 1) * step, latMin: 43, latMax: 43 + (n - 1) * step }, gridWidth: n, gridHeight: n, elevations,
       elevationRange: { min: -1200, max: -800 },
       metadata: { source: 'GEBCO', datasetVersion: 'x', resolutionArcsec: 1.5, downloadedAtMs: 0, sourceUrl: 'u', attribution: 'a', disclaimer: 'd' },
     });
     const started = performance.now();
     const result = await runImportWorker({ type: 'import', format: 'gebco', sourceFileName: 'g.gebco', buffer: file.buffer }).result;
     window.kept = result;
     return { seconds: (performance.now() - started) / 1000, tiles: result.mesh.chunks.length };
   };
   window.ready = true;`,
);
await build({
  root: dir,
  configFile: false,
  logLevel: 'silent',
  resolve: { alias: [{ find: /^(\.\.?\/)+gridSizeCap$/, replacement: path.join(here, 'uncapped_size.ts') }] },
  build: { outDir: path.join(dir, 'dist') },
  worker: { format: 'es' },
});
const server = createServer((req, res) => {
  const file = path.join(dir, 'dist', req.url === '/' ? 'index.html' : req.url);
  try {
    const body = readFileSync(file);
    res.writeHead(200, { 'content-type': file.endsWith('.html') ? 'text/html' : 'text/javascript' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const browserServer = await chromium.launchServer({ executablePath: '/usr/bin/chromium', headless: true, args: ['--disable-gpu'] });
const browserPid = browserServer.process().pid;

function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const out = [];
  const walk = (p) => (children.get(p) ?? []).forEach((c) => (out.push(c), walk(c)));
  walk(pid);
  return out;
}

function rendererRss() {
  let max = 0;
  for (const pid of descendants(browserPid)) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes('--type=renderer')) continue;
      const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (rss) max = Math.max(max, Number(rss[1]) * 1024);
    } catch {
      // gone meanwhile
    }
  }
  return max;
}

const browser = await chromium.connect(browserServer.wsEndpoint());
const mib = (b) => `${(b / 2 ** 20).toFixed(0)} MiB`;
for (const n of sizes) {
  const context = await browser.newContext();
  const page = await context.newPage();
  let crashed = false;
  page.on('crash', () => (crashed = true));
  await page.goto(url);
  await page.waitForFunction(() => window.ready === true);
  let peak = 0;
  const sampler = setInterval(() => (peak = Math.max(peak, rendererRss())), 100);
  let outcome;
  try {
    const r = await page.evaluate((size) => window.importSquare(size), n);
    outcome = `${r.tiles} tiles in ${r.seconds.toFixed(1)} s`;
  } catch (error) {
    outcome = `failed: ${crashed ? 'the page crashed' : String(error.message ?? error).split('\n')[0]}`;
  }
  clearInterval(sampler);
  const after = rendererRss();
  console.log(`${n}x${n} (${(n * n / 1e6).toFixed(0)} M nodes): ${outcome}; renderer peak RSS ${mib(peak)}, holding ${mib(after)}`);
  await context.close().catch(() => {});
  if (outcome.startsWith('failed')) break;
}
await browser.close();
await browserServer.close();
server.close();
