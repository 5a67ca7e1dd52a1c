// Where the vehicles' frames go outside the page's main thread: a trace of the GPU process, the
// display compositor and the renderer's compositor over the same frames with and without the 20
// vehicles of the vehicle figures (alternating), as busy time per frame on each thread and the
// heaviest events of those threads and the renderer main thread.
// With a part named (as in vehicle_parts.mjs, e.g. "trails and routes only"), that part stands for the vehicles.
// Run: taskset -c 6-8 node bench/scene/vehicle_trace.mjs [frames=60] [rounds=2] [part]
import { openVehiclePage, summarise, traced } from './vehicle_trace_summary.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { median } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same frames without the vehicles, traced the same way');

const [frames = 60, roundsArg] = process.argv.slice(2, 4).map(Number);
const rounds = benchRuns(roundsArg, 2);
const part = process.argv[4];

const { page, cdp, close } = await openVehiclePage('vehicle-trace');
const sides = { with: [], without: [] };
for (let r = 0; r < rounds; r++) {
  for (const side of sideOrder([true, false], r)) {
    await page.evaluate(([w, p]) => (w && p ? window.profileVehicles.part(p) : window.profileVehicles.on(w)), [side, part]);
    const { events, times } = await traced(cdp, () => page.evaluate((n) => window.profileVehicles.frames(n), frames));
    await page.evaluate(() => window.profileVehicles.off());
    sides[side ? 'with' : 'without'].push(summarise(events, times, frames));
  }
}
await close();

const med = median;
const across = (list, pick) => med(list.map(pick).map((v) => v ?? 0));
console.log(`\n${rounds} rounds of ${frames} frames a side, traced; ms per frame (medians over the rounds)`);
console.log(`frame interval: with ${across(sides.with, (s) => s.intervalMs).toFixed(2)}, without ${across(sides.without, (s) => s.intervalMs).toFixed(2)}; main thread ${across(sides.with, (s) => s.workMs).toFixed(2)} against ${across(sides.without, (s) => s.workMs).toFixed(2)}`);
const threads = new Set([...sides.with, ...sides.without].flatMap((s) => Object.keys(s.busy)));
console.log('| thread | with | without | difference |');
console.log('|---|---|---|---|');
for (const t of [...threads].sort()) {
  const w = across(sides.with, (s) => s.busy[t]);
  const wo = across(sides.without, (s) => s.busy[t]);
  if (w < 0.01 && wo < 0.01) continue;
  console.log(`| ${t} | ${w.toFixed(3)} | ${wo.toFixed(3)} | ${(w - wo).toFixed(3)} |`);
}
const keys = new Set([...sides.with, ...sides.without].flatMap((s) => Object.keys(s.named)));
const rows = [...keys].map((k) => [k, across(sides.with, (s) => s.named[k]), across(sides.without, (s) => s.named[k])]);
console.log('\nEvents of the GPU, display compositor, renderer main and compositor threads (inclusive ms per frame), largest differences first');
console.log('| event | with | without |');
console.log('|---|---|---|');
for (const [k, w, wo] of rows.sort((a, b) => Math.abs(b[1] - b[2]) - Math.abs(a[1] - a[2])).slice(0, 40)) console.log(`| ${k} | ${w.toFixed(3)} | ${wo.toFixed(3)} |`);
