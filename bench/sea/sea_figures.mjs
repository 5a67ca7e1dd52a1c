// Drawing time of each sea feature against the same scene without it, on the tiling figures'
// 4000 × 4000 seamount grid, in Chromium (SwiftShader, frame rate unthrottled): each frame's
// render (and the mirror's, where it has one) up to gl.finish. One page per run; within a run
// the variants alternate order. Prints min / median / max over the runs of each run's median.
// Run: taskset -c 0-3 node bench/sea/sea_figures.mjs [runs=3] [frames=30]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const [runs = 3, frames = 30] = process.argv.slice(2).map(Number);

const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-sea-bench-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
writeFileSync(
  path.join(dir, 'index.html'),
  `<!doctype html><style>html,body{margin:0;height:100%;background:#000}#vue{position:relative;width:100%;height:100%}</style><div id="vue"></div><script type="module" src="${path.join(here, 'sea_page.ts')}"></script>`,
);
await build({ root: dir, configFile: false, logLevel: 'silent', build: { outDir: path.join(dir, 'dist') } });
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
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-frame-rate-limit', '--disable-gpu-vsync', '--no-first-run'],
});

// Each figure with its baseline: [feature, baseline].
const PAIRS = [
  ['sea', 'hidden'],
  ['realistic', 'sea'],
  ['mirror', 'sea'],
  ['realisticView', 'plainView'],
  ['lookNoLens', 'plainView'],
];
const VARIANTS = [...new Set(PAIRS.flat())];
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const collected = Object.fromEntries(VARIANTS.map((v) => [v, []]));
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(url);
  await page.waitForFunction(() => typeof window.measureSea === 'function');
  for (const v of r % 2 === 0 ? VARIANTS : [...VARIANTS].reverse()) {
    collected[v].push(median(await page.evaluate(([variant, n]) => window.measureSea(variant, n), [v, frames])));
    process.stderr.write(`run ${r + 1} ${v} done\n`);
  }
  await page.close();
}
await browser.close();
server.close();

const fmt = (v) => v.toFixed(1);
const mmm = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return `${fmt(s[0])} / ${fmt(s[Math.floor(s.length / 2)])} / ${fmt(s.at(-1))}`;
};
console.log(`\nChromium (SwiftShader) sea figures, ${runs} runs of ${frames} frames, median drawing time per run, min / median / max (ms)`);
console.log('| feature | ms | baseline | ms | ratio (medians) |');
console.log('|---|---|---|---|---|');
for (const [feature, base] of PAIRS) {
  console.log(`| ${feature} | ${mmm(collected[feature])} | ${base} | ${mmm(collected[base])} | ${(median(collected[feature]) / median(collected[base])).toFixed(2)} |`);
}
