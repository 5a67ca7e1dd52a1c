// Where the frame cost of the 20 vehicles goes: the same page as the vehicle figures, each block
// showing one part of the fleet (models, trails and routes, cones, labels) with the pass running,
// beside the bare scene and the whole fleet, the order turning each round. A fresh page per run.
// Run: taskset -c 6-8 node bench/scene/vehicle_parts.mjs [runs=2] [rounds=4] [frames=60]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { median } from '../lib/stats.mjs';
import { spread } from '../lib/report.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the bare scene and the whole fleet, in the same page');

const here = path.dirname(fileURLToPath(import.meta.url));
const [runsArg, rounds = 4, frames = 60] = process.argv.slice(2).map(Number);
const runs = benchRuns(runsArg, 2);

const { url, server } = await servePageBench('vehicle-parts', scenePageHtml(path.join(here, 'vehicles_page.ts')), { resources: true });
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);
const med = median;
const mmm = (v, d = 2) => spread(v, d);
const all = {};
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  // A loaded machine can take long over the terrain's set-up.
  await page.goto(url, { timeout: 180_000 });
  await page.waitForFunction(() => typeof window.runVehicleParts === 'function', null, { timeout: 180_000 });
  const out = await page.evaluate(([n, k]) => window.runVehicleParts(n, k), [rounds, frames]);
  for (const [name, blocks] of Object.entries(out)) (all[name] ??= []).push(...blocks);
  await page.close();
  report();
}
await browser.close();
server.close();

function report() {
  const bare = med(all.none.map((b) => b.intervalMs));
  console.log(`\n${all.none.length / rounds} runs × ${rounds} rounds of ${frames} frames; min / median / max over the blocks (ms)`);
  console.log('| shown | frame interval | against none | main thread | pass | draw calls |');
  console.log('|---|---|---|---|---|---|');
  for (const [name, blocks] of Object.entries(all)) {
    const iv = blocks.map((b) => b.intervalMs);
    console.log(`| ${name} | ${mmm(iv)} | ${(med(iv) / bare).toFixed(2)} | ${mmm(blocks.map((b) => b.workMs))} | ${mmm(blocks.map((b) => b.passMs), 3)} | ${med(blocks.map((b) => b.calls))} |`);
  }
}
