// The sea figures as interleaved pairs: each feature and its baseline alternate in rounds on one
// page, so that a shared machine's changing load falls on both; each round draws each side
// `draws` times back to back, each draw timed until a 1 x 1 readPixels returns. Prints min / median /
// max of each side's round medians and of the per-round ratios.
// Run: taskset -c 13-14 node bench/sea/sea_pairs.mjs [rounds=10] [draws=30] [feature or feature:baseline,…]
// SEA_REPEATS=n draws each frame n times after a first readPixels and takes the mean.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { benchRuns } from '../lib/args.mjs';
import { spread } from '../lib/report.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same scene without each sea feature (or the baseline named after its colon), in the same page');

// A slow software draw must not read as a hung GPU process.
const NO_WATCHDOG = '--disable-gpu-watchdog';

const here = path.dirname(fileURLToPath(import.meta.url));
const [roundsArg, frames = 30] = process.argv.slice(2, 4).map(Number);
const rounds = benchRuns(roundsArg, 10);
const only = process.argv[4]?.split(',');
const { url, server } = await servePageBench('sea-pairs', scenePageHtml(path.join(here, 'sea_page.ts')));
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED, NO_WATCHDOG]);
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
page.on('pageerror', (e) => console.error('page error:', e.message));
await page.goto(url);
await page.waitForFunction(() => typeof window.measureSeaSteady === 'function');
await page.evaluate((n) => window.setDrawRepeats(n), Number(process.env.SEA_REPEATS ?? 1));
const PAIRS = [
  ['sea', 'hidden'],
  ['realistic', 'sea'],
  ['mirror', 'sea'],
  ['realisticView', 'plainView'],
  ['realisticView', 'realisticViewClearing'],
  ['lookNoLens', 'plainView'],
];
const mmm = (v) => spread(v, 2);
console.log(`Chromium (SwiftShader), ${rounds} interleaved rounds of ${frames} back-to-back draws a side, min / median / max`);
console.log('| feature | median ms | baseline | median ms | ratio of medians | fastest ms | baseline fastest ms | ratio of fastest |');
console.log('|---|---|---|---|---|---|---|---|');
// A pair named as feature:baseline runs even when it is not in the table.
const chosen = only
  ? [...PAIRS.filter(([f, b]) => only.includes(f) && !only.includes(`${f}:${b}`)), ...only.filter((o) => o.includes(':')).map((o) => o.split(':'))]
  : PAIRS;
for (const [feature, baseline] of chosen) {
  const out = await page.evaluate(([f, b, r, n]) => window.measureSeaSteady(f, b, r, n), [feature, baseline, rounds, frames]);
  console.log(`| ${feature} | ${mmm(out.feature)} | ${baseline} | ${mmm(out.baseline)} | ${mmm(out.ratios)} | ${mmm(out.featureBest)} | ${mmm(out.baselineBest)} | ${mmm(out.bestRatios)} |`);
}
await browser.close();
server.close();
