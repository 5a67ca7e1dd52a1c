// Main-thread time per 100 ms readout tick while the pointer sweeps over a 2000 × 2000 terrain,
// with the cursor readout mounted against a bare 100 ms poll of getCursorInfo on the same scene
// (the baseline), and beside them that poll writing a new number into one plain text node (what
// any figure changed every tick costs the browser at least),
// in Chromium (SwiftShader, frames at the display's rate): the page's task time (CDP
// Performance.getMetrics TaskDuration) over a window, divided by its ticks. Alternating, the
// order swapping each run, one page for all runs. Also the readout's React commits while the
// pointer moves, and its commits and text writes while the pointer stays on one spot (where
// there must be none). Frames drawn per tick are shown beside each figure.
// With the draw step taken away as well, what is left is the hover picks and the ticks.
// Run: taskset -c 0-3 node bench/viewer/readout_figures.mjs [runs=5] [seconds=3]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { median } from '../lib/stats.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('a bare 100 ms poll of getCursorInfo on the same scene');

const here = path.dirname(fileURLToPath(import.meta.url));
const [runsArg, seconds = 3] = process.argv.slice(2).map(Number);
const runs = benchRuns(runsArg, 5);
const TICK_MS = 100;
const VARIANTS = ['readout', 'poll', 'text'];
const NAMES = { readout: 'cursor readout', poll: 'getCursorInfo poll alone', text: 'poll writing one bare text node' };

const html = scenePageHtml(path.join(here, 'readout_page.tsx'), { body: '<div id="chrome"></div>', style: '#chrome{position:fixed;left:0;bottom:0}' });
const { url, server } = await servePageBench('readout-bench', html, {
  vite: {
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    oxc: { jsx: { runtime: 'automatic', development: false } },
    // The profiling build of React, so the Profiler counts commits as the production build makes them.
    resolve: { alias: { 'react-dom/client': 'react-dom/profiling' } },
  },
});
const browser = await launchChromium();
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
page.on('pageerror', (e) => console.error('page error:', e.message));
const cdp = await page.context().newCDPSession(page);
await cdp.send('Performance.enable');
const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;

await page.goto(url);
await page.waitForFunction(() => typeof window.readoutBench === 'object');

/** Main-thread ms per tick over the window, with the readout's commits in it. */
async function measure(variant, still, drawing) {
  await page.evaluate(([v, s, d]) => window.readoutBench.prepare(v, s, d), [variant, still, drawing]);
  const before = await taskSeconds();
  const started = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = await taskSeconds();
  const elapsed = Date.now() - started;
  const report = await page.evaluate(() => window.readoutBench.report());
  if (report.overTerrain < 0.9) throw new Error(`the pointer was over the terrain for only ${(100 * report.overTerrain).toFixed(0)} % of the window`);
  const ticks = elapsed / TICK_MS;
  return { perTick: ((after - before) * 1000) / ticks, tickMs: report.tickMs, commits: report.commits / ticks, frames: report.frames / ticks, writes: report.writes };
}

const mmm = (v, d = 2) => {
  const s = [...v].sort((a, b) => a - b);
  return `${s[0].toFixed(d)} / ${median(s).toFixed(d)} / ${s.at(-1).toFixed(d)}`;
};

console.log(`\nReadout over a 2000 × 2000 terrain, ${runs} runs of ${seconds} s each, Chromium (SwiftShader); min / median / max`);
console.log('| scene | variant | main-thread ms per 100 ms tick | the tick itself, ms | React commits per tick | frames per tick |');
console.log('|---|---|---|---|---|---|');
// Drawing first: the draw step is taken away for the second section and not given back.
for (const drawing of [true, false]) {
  const results = { readout: [], poll: [], text: [] };
  // One of each first, thrown away: the ray trees and levels settle for the section.
  for (const v of VARIANTS) await measure(v, false, drawing);
  for (let r = 0; r < runs; r++) {
    for (const v of sideOrder(VARIANTS, r)) {
      const m = await measure(v, false, drawing);
      results[v].push(m);
      process.stderr.write(`${drawing ? 'drawing' : 'not drawing'} run ${r + 1} ${v}: ${m.perTick.toFixed(2)} ms per tick\n`);
    }
  }
  const scene = drawing ? 'drawing' : 'picks only';
  for (const v of VARIANTS) {
    const rows = results[v];
    const name = NAMES[v];
    console.log(`| ${scene} | ${name} | ${mmm(rows.map((m) => m.perTick))} | ${mmm(rows.map((m) => m.tickMs), 4)} | ${v === 'readout' ? mmm(rows.map((m) => m.commits)) : '-'} | ${mmm(rows.map((m) => m.frames))} |`);
  }
  console.log(`| ${scene} | ratio of medians | ${(median(results.readout.map((m) => m.perTick)) / median(results.poll.map((m) => m.perTick))).toFixed(3)} | | | |`);
  console.log(`| ${scene} | bare text node against the poll, ratio of medians | ${(median(results.text.map((m) => m.perTick)) / median(results.poll.map((m) => m.perTick))).toFixed(3)} | | | |`);
  // A run's readout and poll windows lie side by side in time, so their ratio shares the machine's load.
  const paired = results.readout.map((m, i) => m.perTick / results.poll[i].perTick);
  console.log(`| ${scene} | ratio within each run | ${mmm(paired, 3)} | | | |`);
}
const still = await measure('readout', true, false);
console.log(`with the pointer still for ${seconds} s: ${(still.commits * seconds * 1000 / TICK_MS).toFixed(0)} React commits, ${still.writes} texts written`);
await page.evaluate(() => window.readoutBench.finish());
await browser.close();
server.close();
