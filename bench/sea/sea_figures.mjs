// Drawing time of each sea feature against the same scene without it, on the tiling figures'
// 4000 × 4000 seamount grid, in Chromium (SwiftShader, frame rate unthrottled): each frame's
// render (and the mirror's, where it has one) up to a 1 x 1 readPixels. One page per run; within a run
// the variants alternate order. Prints min / median / max over the runs of each run's median.
// Run: taskset -c 0-3 node bench/sea/sea_figures.mjs [runs=3] [frames=30]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { median } from '../lib/stats.mjs';
import { benchRuns } from '../lib/args.mjs';
import { spread } from '../lib/report.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same scene without each sea feature, in the same page');

const here = path.dirname(fileURLToPath(import.meta.url));
const [runsArg, frames = 30] = process.argv.slice(2).map(Number);
const runs = benchRuns(runsArg, 3);

const { url, server } = await servePageBench('sea-bench', scenePageHtml(path.join(here, 'sea_page.ts')));
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);

// Each figure with its baseline: [feature, baseline].
const PAIRS = [
  ['sea', 'hidden'],
  ['realistic', 'sea'],
  ['mirror', 'sea'],
  ['realisticView', 'plainView'],
  ['lookNoLens', 'plainView'],
];
const VARIANTS = [...new Set(PAIRS.flat())];
const collected = Object.fromEntries(VARIANTS.map((v) => [v, []]));
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(url);
  await page.waitForFunction(() => typeof window.measureSea === 'function');
  for (const v of sideOrder(VARIANTS, r)) {
    collected[v].push(median(await page.evaluate(([variant, n]) => window.measureSea(variant, n), [v, frames])));
    process.stderr.write(`run ${r + 1} ${v} done\n`);
  }
  await page.close();
}
await browser.close();
server.close();

const fmt = (v) => v.toFixed(1);
const mmm = (v) => spread(v, 1);
console.log(`\nChromium (SwiftShader) sea figures, ${runs} runs of ${frames} frames, median drawing time per run, min / median / max (ms)`);
console.log('| feature | ms | baseline | ms | ratio (medians) |');
console.log('|---|---|---|---|---|');
for (const [feature, base] of PAIRS) {
  console.log(`| ${feature} | ${mmm(collected[feature])} | ${base} | ${mmm(collected[base])} | ${(median(collected[feature]) / median(collected[base])).toFixed(2)} |`);
}
