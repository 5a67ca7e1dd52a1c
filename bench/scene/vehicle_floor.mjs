// The floor of the 20 vehicles' frame cost: the bare scene, the same fleet drawn with nothing of
// ours running for it (no providers, pass, line writes, label positions, cone ticks or instance
// sync), and the full fleet with its labels as positions only, the order turning each round and
// the three blocks of a round on the same stretch of the orbit. A fresh page per run.
// `split` adds the frozen models and the frozen lines each drawn alone; `toggled` keeps one fleet
// and switches it between the three sides in short blocks (rounds of e.g. 10 frames);
// `toggled-culled` adds the frozen fleet without the vessels' draw (they sail out of this view).
// Run: taskset -c 0-2 node bench/scene/vehicle_floor.mjs [runs=3] [rounds=4] [frames=40] [split|toggled|toggled-culled]
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { cpuBetween, snapshot } from './vehicle_cpu_time.mjs';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { median } from '../lib/stats.mjs';
import { spread } from '../lib/report.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the bare scene, and the same fleet drawn with nothing of ours running for it, in the same page');

const here = path.dirname(fileURLToPath(import.meta.url));
const [runsArg, rounds = 4, frames = 40] = process.argv.slice(2, 5).map(Number);
const runs = benchRuns(runsArg, 3);
const split = process.argv[5] === 'split';
const toggled = process.argv[5]?.startsWith('toggled');
// With the vessels' instanced draw left out of one more side (they are out of this view).
const culled = process.argv[5] === 'toggled-culled';

const { url, server } = await servePageBench('vehicle-floor', scenePageHtml(path.join(here, 'vehicles_page.ts')), { resources: true, isolated: true });
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);
const med = median;
const mmm = (v, d = 2) => spread(v, d);
const SIDES = ['bare', 'drawn only', 'full', ...(split ? ['drawn models only', 'drawn lines only'] : []), ...(culled ? ['drawn, vessels left out'] : [])];
const all = Object.fromEntries(SIDES.map((s) => [s, []]));
const attached = [];
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => m.type() === 'error' && console.error('page:', m.text()));
  // The page marks each block's frames; their CPU time, which waits on a shared machine do not add to.
  let mark = null;
  await page.exposeFunction('benchCpuMark', () => {
    const now = snapshot();
    const since = mark ? cpuBetween(mark, now) : null;
    mark = now;
    return since;
  });
  await page.goto(process.env.SYNCED === '1' ? `${url}?synced=1` : url, { timeout: 180_000 });
  await page.waitForFunction(() => typeof window.runVehicleFloor === 'function', null, { timeout: 180_000 });
  const started = Date.now();
  const out = await page.evaluate(([n, k, s, t, c]) => (t ? window.runVehicleFloorToggled(n, k, c) : window.runVehicleFloor(n, k, s)), [rounds, frames, split, toggled, culled]);
  for (const s of SIDES) all[s].push(...out.blocks[s]);
  attached.push(out.modelsAttached.join(' '));
  process.stderr.write(`run ${r + 1} done in ${((Date.now() - started) / 1000).toFixed(0)} s\n`);
  await page.close();
}
await browser.close();
server.close();
if (process.env.VEHICLE_FIGURES_JSON) writeFileSync(process.env.VEHICLE_FIGURES_JSON, JSON.stringify(all));

console.log(`\nChromium (SwiftShader), ${runs} runs × ${rounds} rounds of ${frames} frames${toggled ? ', one fleet switched' : ''}; min / median / max over the blocks (ms), ratio of medians to bare`);
console.log(`| measure | ${SIDES.join(' | ')} | ${SIDES.slice(1).map((s) => `${s} / bare`).join(' | ')} |`);
console.log(`|${'---|'.repeat(SIDES.length * 2)}`);
for (const [key, name, d] of [
  ['intervalMs', 'frame interval', 2],
  ['workMs', 'main-thread time', 2],
  ['passMs', 'vehicle pass', 3],
  ['gpuCpuMs', 'GPU process CPU a frame', 2],
  ['rendererCpuMs', 'renderer CPU a frame', 2],
]) {
  if (all.bare.some((b) => b[key] === undefined)) continue;
  const v = SIDES.map((s) => all[s].map((b) => b[key]));
  const base = med(v[0]);
  const ratio = (x) => (base > 0 ? (med(x) / base).toFixed(2) : '–');
  console.log(`| ${name} | ${v.map((x) => mmm(x, d)).join(' | ')} | ${v.slice(1).map(ratio).join(' | ')} |`);
}
for (const key of ['calls', 'triangles', 'lines']) {
  console.log(`| ${key} (median) | ${SIDES.map((s) => med(all[s].map((b) => b[key]))).join(' | ')} |${' |'.repeat(SIDES.length - 1)}`);
}
// Within a round the blocks see the same views: the spread of the per-round ratios.
const perRound = (s, key) => all[s].map((b, i) => b[key] / all.bare[i][key]);
for (const key of ['intervalMs', 'workMs', 'gpuCpuMs']) {
  if (all.bare.some((b) => b[key] === undefined)) continue;
  console.log(`per-round ${key} ratio to bare: ${SIDES.slice(1).map((s) => `${s} ${mmm(perRound(s, key))}`).join('; ')}`);
}
console.log(`vehicles drawn with their models, each drawn-only block: ${attached.join(', ')}`);
