// The sea figures as interleaved pairs: each feature and its baseline alternate in short rounds
// on one page, so that a shared machine's changing load falls on both; prints min / median / max
// of the per-round ratios and of each side's medians.
// Run: taskset -c 0-3 node bench/sea/sea_pairs.mjs [rounds=8] [frames=6] [feature or feature:baseline,…]
// SEA_REPEATS=n draws each frame n times after a first finish and takes the mean.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [rounds = 8, frames = 6] = process.argv.slice(2, 4).map(Number);
const only = process.argv[4]?.split(',');
const { url, server } = await servePageBench('sea-pairs', scenePageHtml(path.join(here, 'sea_page.ts')));
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
page.on('pageerror', (e) => console.error('page error:', e.message));
await page.goto(url);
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
