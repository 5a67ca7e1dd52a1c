// Frame cost of 20 vehicles (full trails, routes, cones, labels, 10 Hz providers) on the
// 4000 × 4000 terrain layer against the same orbiting scene without them, in alternating
// blocks; the pass's own main-thread time; `renderer.info` before, with and after them.
// Chromium with SwiftShader, unthrottled. A fresh page per run.
// `labels` is a way of moving the HTML labels of the bench page (see vehicles_page.ts), or "none"
// for the scene alone with the pass's label positions.
// Run: taskset -c 6-8 node bench/scene/vehicle_figures.mjs [runs=3] [rounds=4] [frames=40] [labels=parent]
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { median } from '../lib/stats.mjs';
import { spread } from '../lib/report.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same orbiting scene without the vehicles, in the same page');

const here = path.dirname(fileURLToPath(import.meta.url));
const [runsArg, rounds = 4, frames = 40] = process.argv.slice(2, 5).map(Number);
const runs = benchRuns(runsArg, 3);
const labels = process.argv[5] ?? 'parent';

// The built-in vehicle models come from the repository's resources.
const { url, server } = await servePageBench('vehicle-bench', scenePageHtml(path.join(here, 'vehicles_page.ts')), { resources: true, isolated: true });
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);

const results = [];
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => m.type() === 'error' && console.error('page:', m.text()));
  await page.goto(process.env.SYNCED === '1' ? `${url}?synced=1` : url);
  await page.waitForFunction(() => typeof window.runVehicleBench === 'function');
  const started = Date.now();
  results.push(await page.evaluate(([n, k, l]) => window.runVehicleBench(n, k, l), [rounds, frames, labels]));
  process.stderr.write(`run ${r + 1} done in ${((Date.now() - started) / 1000).toFixed(0)} s\n`);
  await page.close();
}
await browser.close();
server.close();
// The blocks themselves, for setting runs of two builds side by side.
if (process.env.VEHICLE_FIGURES_JSON) writeFileSync(process.env.VEHICLE_FIGURES_JSON, JSON.stringify(results));

const med = median;
const mmm = (v, d = 2) => spread(v, d);
console.log(`\nChromium (SwiftShader), ${runs} runs × ${rounds} alternating rounds of ${frames} frames, labels ${labels}; min / median / max over the blocks (ms)`);
console.log('| measure | with 20 vehicles | without | ratio (medians) |');
console.log('|---|---|---|---|');
for (const [key, name] of [
  ['intervalMs', 'frame interval'],
  ['workMs', 'main-thread time'],
]) {
  const w = results.flatMap((o) => o.with.map((b) => b[key]));
  const wo = results.flatMap((o) => o.without.map((b) => b[key]));
  console.log(`| ${name} | ${mmm(w)} | ${mmm(wo)} | ${(med(w) / med(wo)).toFixed(2)} |`);
}
console.log(`vehicle pass per frame (mean of each block): ${mmm(results.flatMap((o) => o.with.map((b) => b.passMs)), 3)} ms`);
console.log(`draw calls, median: with ${med(results.flatMap((o) => o.with.map((b) => b.calls)))}, without ${med(results.flatMap((o) => o.without.map((b) => b.calls)))}`);
console.log(`trail points held (v1): ${results.map((o) => o.trailPoints).join(', ')}; labels shown: ${results.map((o) => o.labelsShown).join(', ')}`);
console.log(`vehicles drawn with their models, each block with them: ${results.map((o) => o.modelsAttached.join(' ')).join(', ')}`);
for (const [i, o] of results.entries()) {
  console.log(`run ${i + 1} renderer.info before ${JSON.stringify(o.before)}, with ${JSON.stringify(o.withVehicles)}, after removal ${JSON.stringify(o.after)}`);
}
