// Which way of moving the 20 HTML labels costs Chromium least: the vehicles with only their
// labels shown (the pass running), in each way the bench page knows, beside the bare scene,
// traced; busy time per frame on the renderer's main and compositor threads, the display
// compositor and the GPU process, and the main thread's heaviest events. The order turns each round.
// Run: taskset -c 6-8 node bench/scene/vehicle_label_trace.mjs [frames=60] [rounds=3] [looks=all]
import { openVehiclePage, summarise, traced } from './vehicle_trace_summary.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { median } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the bare scene without vehicles, traced the same way');

const [frames = 60, roundsArg] = process.argv.slice(2, 4).map(Number);
const rounds = benchRuns(roundsArg, 3);
const looks = process.argv[4]?.split(',') ?? ['layers', 'plain', 'parent', 'parent opaque', 'translate3d', 'contained', 'opaque'];

const { page, cdp, close } = await openVehiclePage('vehicle-label-trace');
const sides = {};
for (let r = 0; r < rounds; r++) {
  const order = ['none', ...looks];
  for (const look of sideOrder(order, r)) {
    await page.evaluate((l) => (l === 'none' ? window.profileVehicles.on(false) : window.profileVehicles.labels(l)), look);
    const { events, times } = await traced(cdp, () => page.evaluate((n) => window.profileVehicles.frames(n), frames));
    await page.evaluate(() => window.profileVehicles.off());
    (sides[look] ??= []).push(summarise(events, times, frames));
  }
}
await close();

const sorted = (v) => [...v].sort((a, b) => a - b);
const med = median;
const mmm = (list, pick) => {
  const v = sorted(list.map(pick).map((x) => x ?? 0));
  return `${v[0].toFixed(2)} / ${med(v).toFixed(2)} / ${v.at(-1).toFixed(2)}`;
};
const THREADS = ['CrRendererMain', 'Compositor', 'VizCompositorThread', 'CrGpuMain'];
// Every thread's busy time together (raster workers and the rest included).
for (const list of Object.values(sides)) for (const s of list) s.busy.all = Object.values(s.busy).reduce((a, b) => a + b, 0);
THREADS.push('all');
console.log(`\n${rounds} rounds of ${frames} frames a look, traced; ms per frame, min / median / max over the rounds`);
console.log(`| labels | frame interval | rAF work | ${THREADS.join(' | ')} |`);
console.log(`|---|---|---|${THREADS.map(() => '---|').join('')}`);
for (const [look, list] of Object.entries(sides)) {
  console.log(`| ${look} | ${mmm(list, (s) => s.intervalMs)} | ${mmm(list, (s) => s.workMs)} | ${THREADS.map((t) => mmm(list, (s) => s.busy[t])).join(' | ')} |`);
}
const bare = sides.none;
const others = new Set(Object.values(sides).flatMap((l) => l.flatMap((s) => Object.keys(s.busy))));
for (const t of THREADS) others.delete(t);
console.log('\nOther threads (busy ms per frame, medians):');
for (const t of [...others].sort()) console.log(`  ${t}: ${Object.entries(sides).map(([look, list]) => `${look} ${med(list.map((s) => s.busy[t] ?? 0)).toFixed(2)}`).join(', ')}`);
for (const look of looks) {
  const keys = new Set(sides[look].flatMap((s) => Object.keys(s.named)).filter((k) => k.startsWith('main ') || k.startsWith('cc ')));
  const rows = [...keys].map((k) => [k, med(sides[look].map((s) => s.named[k] ?? 0)), med(bare.map((s) => s.named[k] ?? 0))]);
  console.log(`\n${look}: renderer main and compositor events above the bare scene (inclusive ms per frame, medians)`);
  for (const [k, w, wo] of rows.sort((a, b) => b[1] - b[2] - (a[1] - a[2])).slice(0, 8)) console.log(`  ${k}: ${w.toFixed(3)} against ${wo.toFixed(3)}`);
}
