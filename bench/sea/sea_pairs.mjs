// The sea figures as interleaved pairs: each feature and its baseline alternate in short rounds
// on one page, so that a shared machine's changing load falls on both; prints min / median / max
// of the per-round ratios and of each side's medians.
// Run: taskset -c 0-3 node bench/sea/sea_pairs.mjs [rounds=8] [frames=6] [feature or feature:baseline,…]
// SEA_REPEATS=n draws each frame n times after a first finish and takes the mean.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const [rounds = 8, frames = 6] = process.argv.slice(2, 4).map(Number);
const only = process.argv[4]?.split(',');
const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-sea-pairs-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
writeFileSync(
  path.join(dir, 'index.html'),
  `<!doctype html><style>html,body{margin:0;height:100%;background:#000}#vue{position:relative;width:100%;height:100%}</style><div id="vue"></div><script type="module" src="${path.join(here, 'sea_page.ts')}"></script>`,
);
await build({ root: dir, configFile: false, logLevel: 'silent', build: { outDir: path.join(dir, 'dist') } });
const server = createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname;
  try {
    const body = readFileSync(path.join(dir, 'dist', name === '/' ? 'index.html' : name));
    res.writeHead(200, { 'content-type': name.endsWith('.js') ? 'text/javascript' : 'text/html' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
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
await page.waitForFunction(() => typeof window.measureSeaPair === 'function');
await page.evaluate((n) => window.setDrawRepeats(n), Number(process.env.SEA_REPEATS ?? 1));
const PAIRS = [
  ['sea', 'hidden'],
  ['realistic', 'sea'],
  ['mirror', 'sea'],
  ['realisticView', 'plainView'],
  ['realisticView', 'realisticViewClearing'],
  ['lookNoLens', 'plainView'],
];
const mmm = (v) => {
  const s = [...v].sort((a, b) => a - b);
  const f = (x) => x.toFixed(2);
  return `${f(s[0])} / ${f(s[Math.floor(s.length / 2)])} / ${f(s.at(-1))}`;
};
console.log(`Chromium (SwiftShader), ${rounds} interleaved rounds of ${frames} frames, min / median / max`);
console.log('| feature | ms | baseline | ms | ratio per round |');
console.log('|---|---|---|---|---|');
for (const [feature, baseline] of PAIRS.filter(([f, b]) => !only || only.includes(f) || only.includes(`${f}:${b}`))) {
  const out = await page.evaluate(([f, b, r, n]) => window.measureSeaPair(f, b, r, n), [feature, baseline, rounds, frames]);
  console.log(`| ${feature} | ${mmm(out.feature)} | ${baseline} | ${mmm(out.baseline)} | ${mmm(out.ratios)} |`);
}
await browser.close();
server.close();
