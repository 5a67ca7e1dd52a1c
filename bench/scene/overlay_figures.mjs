// Frame cost of 200 labelled measurements and of 5 replaying ghosts on the
// 4000 × 4000 terrain, each against the same orbiting scene without them and
// with them drawn only (nothing of theirs run per frame), in rotating blocks;
// the longest and the still layout pass; one track rebuild;
// the height ruler's re-bake. Chromium with SwiftShader, unthrottled.
// Run: taskset -c 0-3 node bench/scene/overlay_figures.mjs [runs=3] [rounds=4] [frames=60]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { median } from '../lib/stats.mjs';
import { spread } from '../lib/report.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same orbiting scene without the overlays, and with them drawn only, in the same page');

const here = path.dirname(fileURLToPath(import.meta.url));
// A short look (BENCH_RUNS): one round of 20 frames.
const short = Boolean(process.env.BENCH_RUNS);
const [runsArg, rounds = short ? 1 : 4, frames = short ? 20 : 60] = process.argv.slice(2).map(Number);
const runs = benchRuns(runsArg, 3);
// FEATURES=ghosts (comma-separated) runs only those figures.
const only = (process.env.FEATURES ?? 'measurements,ghosts,ruler').split(',');
// SYNCED=1: every frame waits for the GPU process to finish drawing it.
const synced = process.env.SYNCED === '1';

// The built-in vehicle models come from the repository's resources.
const { url, server } = await servePageBench('overlay-bench', scenePageHtml(path.join(here, 'overlays_page.ts')), { resources: true, isolated: true });
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);

const results = { measurements: [], ghosts: [], ruler: [] };
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => m.type() === 'error' && console.error('page console:', m.text()));
  await page.goto(url);
  const order = sideOrder(['measurements', 'ghosts'], r);
  for (const feature of order.filter((f) => only.includes(f))) {
    results[feature].push(await page.evaluate(([f, n, k, s]) => window.runOverlayBench(f, n, k, s), [feature, rounds, frames, synced]));
    process.stderr.write(`run ${r + 1} ${feature} done\n`);
  }
  if (only.includes('ruler')) results.ruler.push(await page.evaluate(() => window.runRulerBench()));
  await page.close();
}
await browser.close();
server.close();

const med = median;
const mmm = (v, d = 2) => spread(v, d);
const ratio = (a, b) => (med(b) > 0 ? (med(a) / med(b)).toFixed(2) : '—');
console.log(`\nChromium (SwiftShader), ${runs} runs × ${rounds} rotating rounds of ${frames} frames${synced ? ', each frame waited for' : ''}; min / median / max (ms)`);
console.log('| feature | measure | with | drawn only | without | with / without | drawn / without |');
console.log('|---|---|---|---|---|---|---|');
for (const feature of ['measurements', 'ghosts'].filter((f) => only.includes(f))) {
  for (const key of ['intervalMs', 'workMs', ...(synced ? ['gpuWaitMs'] : []), 'ownMs', 'calls', 'triangles', 'lines', 'points']) {
    const [w, d, wo] = ['with', 'drawn', 'without'].map((side) => results[feature].flatMap((o) => o[side].map((b) => b[key])));
    const digits = key.endsWith('Ms') ? 2 : 0;
    console.log(`| ${feature} | ${key} | ${mmm(w, digits)} | ${mmm(d, digits)} | ${mmm(wo, digits)} | ${ratio(w, wo)} | ${ratio(d, wo)} |`);
  }
}
// RAW=file keeps every block, for pairing runs afterwards.
if (process.env.RAW) (await import('node:fs')).writeFileSync(process.env.RAW, JSON.stringify(results));
if (only.includes('measurements')) {
  console.log(`longest layout pass: ${mmm(results.measurements.map((o) => o.longestLayoutMs))}`);
  // The mean of 2,000 still calls sits far below 0.01 ms.
  console.log(`layout while the camera turns, no drawing (means of 10 calls): ${mmm(results.measurements.flatMap((o) => o.turningLayoutMs))}`);
  console.log(`layout, still camera: ${mmm(results.measurements.map((o) => o.stillLayoutMs * 1000))} µs`);
}
if (only.includes('ghosts')) console.log(`one 6,000-point track rebuild: ${mmm(results.ghosts.flatMap((o) => o.rebuildMs))}`);
if (only.includes('ruler')) console.log(`height ruler re-bake: ${mmm(results.ruler.flat())} (hover picks every 40 ms)`);
