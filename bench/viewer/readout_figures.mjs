// Main-thread time per 100 ms readout tick while the pointer sweeps over a 2000 × 2000 terrain,
// with the cursor readout mounted against a bare 100 ms poll of getCursorInfo on the same scene,
// in Chromium (SwiftShader, frames at the display's rate): the page's task time (CDP
// Performance.getMetrics TaskDuration) over a window, divided by its ticks. Alternating, the
// order swapping each run, one page for all runs. Also the readout's React commits while the
// pointer moves and while it stays on one spot (where there must be none).
// Run: taskset -c 0-3 node bench/viewer/readout_figures.mjs [runs=5] [seconds=3]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const [runs = 5, seconds = 3] = process.argv.slice(2).map(Number);
const TICK_MS = 100;

const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-readout-bench-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
writeFileSync(
  path.join(dir, 'index.html'),
  `<!doctype html><style>html,body{margin:0;height:100%;background:#000}#vue{position:relative;width:100%;height:100%}#chrome{position:fixed;left:0;bottom:0}</style><div id="vue"></div><div id="chrome"></div><script type="module" src="${path.join(here, 'readout_page.tsx')}"></script>`,
);
await build({
  root: dir,
  configFile: false,
  logLevel: 'silent',
  define: { 'process.env.NODE_ENV': JSON.stringify('production') },
  oxc: { jsx: { runtime: 'automatic', development: false } },
  // The profiling build of React, so the Profiler counts commits as the production build makes them.
  resolve: { alias: { 'react-dom/client': 'react-dom/profiling' } },
  build: { outDir: path.join(dir, 'dist') },
});
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };
const server = createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname;
  const file = path.join(dir, 'dist', name === '/' ? 'index.html' : name);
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
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run'],
});
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
page.on('pageerror', (e) => console.error('page error:', e.message));
const cdp = await page.context().newCDPSession(page);
await cdp.send('Performance.enable');
const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;

await page.goto(url);
await page.waitForFunction(() => typeof window.readoutBench === 'object');

/** Main-thread ms per tick over the window, with the readout's commits in it. */
async function measure(variant, still) {
  await page.evaluate(([v, s]) => window.readoutBench.prepare(v, s), [variant, still]);
  const before = await taskSeconds();
  const started = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = await taskSeconds();
  const elapsed = Date.now() - started;
  const report = await page.evaluate(() => window.readoutBench.report());
  if (!report.hasCursor) throw new Error('the pointer is not over the terrain');
  return { perTick: ((after - before) * 1000) / (elapsed / TICK_MS), commits: report.commits, commitMs: report.commitMs, ticks: elapsed / TICK_MS };
}

const results = { readout: [], poll: [] };
const moving = [];
for (let r = 0; r < runs; r++) {
  for (const v of r % 2 === 0 ? ['readout', 'poll'] : ['poll', 'readout']) {
    const m = await measure(v, false);
    results[v].push(m.perTick);
    if (v === 'readout') moving.push(m);
    process.stderr.write(`run ${r + 1} ${v}: ${m.perTick.toFixed(2)} ms per tick\n`);
  }
}
const still = await measure('readout', true);
await page.evaluate(() => window.readoutBench.finish());
await browser.close();
server.close();

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const mmm = (v, d = 2) => {
  const s = [...v].sort((a, b) => a - b);
  return `${s[0].toFixed(d)} / ${median(s).toFixed(d)} / ${s.at(-1).toFixed(d)}`;
};
console.log(`\nReadout over a 2000 × 2000 terrain, ${runs} runs of ${seconds} s each, Chromium (SwiftShader); min / median / max`);
console.log('| variant | main-thread ms per 100 ms tick |');
console.log('|---|---|');
console.log(`| cursor readout | ${mmm(results.readout)} |`);
console.log(`| getCursorInfo poll alone | ${mmm(results.poll)} |`);
console.log(`ratio of medians: ${(median(results.readout) / median(results.poll)).toFixed(3)}`);
console.log(`readout commits while moving, per tick: ${mmm(moving.map((m) => m.commits / m.ticks))}; React ms per commit: ${mmm(moving.map((m) => m.commitMs / Math.max(m.commits, 1)), 3)}`);
console.log(`readout commits with the pointer still for ${seconds} s: ${still.commits}`);
