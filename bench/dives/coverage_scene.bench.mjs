// The scene's coverage paint, in Chromium drawing with SwiftShader (page-thread script time only):
// - opening a six-hour dive (43,200 footprints, 2 Hz over a lawnmower at 5 m and at 20 m above the
//   seabed) with the sliced history load, its recompute and the texture's upload, against the bare
//   rasterisation of the same footprints into a pass grid in one synchronous call: the page's task
//   time (Performance.getMetrics TaskDuration) and the longest task (long-task observer, >= 50 ms);
// - painting live along a 3 km line and back, one footprint per drawn frame: the script time of
//   addSample, update and the draw per footprint, p99 and longest, against the plain form (a raster
//   grown 64 cells at a time and uploaded whole after every change).
// Sides alternate, COVERAGE_RUNS runs each (5 by default); min / median / max in ms.
// Run: node bench/dives/coverage_scene.bench.mjs
import path from 'node:path';
import { launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { quantile, summary } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the bare rasterisation of the same footprints into a pass grid (opening); a raster grown 64 cells at a time and uploaded whole (live)');

const RUNS = Number(process.env.COVERAGE_RUNS ?? process.env.BENCH_RUNS ?? 5);
const entry = path.resolve(import.meta.dirname, 'coverage_page.ts');
const fmt = ({ min, median, max }) => `${min.toFixed(1)} / ${median.toFixed(1)} / ${max.toFixed(1)}`;

const { server, url } = await servePageBench('coverage-scene', scenePageHtml(entry));
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.__ready === true);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskMs = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;

  const history = (side, altitude) =>
    page.evaluate(
      async ({ side, altitude }) => {
        const b = window.__bench;
        const footprints = b.lawnmower(43_200, altitude);
        const longTasks = [];
        const observer = new PerformanceObserver((list) => longTasks.push(...list.getEntries().map((e) => e.duration)));
        observer.observe({ type: 'longtask' });
        await new Promise((r) => setTimeout(r, 50));
        window.__started = true;
        const cells = side === 'sliced' ? await b.openHistory(footprints) : b.bareRaster(footprints);
        await new Promise((r) => setTimeout(r, 100));
        longTasks.push(...observer.takeRecords().map((e) => e.duration));
        observer.disconnect();
        return { cells, longest: longTasks.length ? Math.max(...longTasks) : 0 };
      },
      { side, altitude },
    );

  for (const altitude of [5, 20]) {
    const f = { sliced: { task: [], longest: [] }, bare: { task: [], longest: [] } };
    await history('bare', altitude);
    for (let run = 0; run < RUNS; run++) {
      for (const side of run % 2 === 0 ? ['sliced', 'bare'] : ['bare', 'sliced']) {
        await page.waitForTimeout(300);
        // The footprints are generated inside the call; their generation is timed apart and taken off.
        const t0 = await taskMs();
        const r = await history(side, altitude);
        const t1 = await taskMs();
        const g0 = await taskMs();
        await page.evaluate((a) => void window.__bench.lawnmower(43_200, a).length, altitude);
        const g1 = await taskMs();
        f[side].task.push(t1 - t0 - (g1 - g0));
        f[side].longest.push(r.longest);
      }
    }
    console.log(`\nOpening 43,200 footprints at ${altitude} m; ${RUNS} runs per side, alternating; min / median / max (ms)`);
    console.log(`  page task time   sliced load ${fmt(summary(f.sliced.task)).padEnd(26)} bare rasterisation ${fmt(summary(f.bare.task))}`);
    console.log(`  longest task     sliced load ${fmt(summary(f.sliced.longest)).padEnd(26)} bare rasterisation ${fmt(summary(f.bare.longest))}  (observer: 0 means none over 50 ms)`);
    console.log(`  task time ratio of medians ${(summary(f.sliced.task).median / summary(f.bare.task).median).toFixed(2)}x`);
  }

  const line = { ours: { p99: [], longest: [] }, plain: { p99: [], longest: [] } };
  for (let run = 0; run < RUNS; run++) {
    for (const side of run % 2 === 0 ? ['ours', 'plain'] : ['plain', 'ours']) {
      const times = await page.evaluate((s) => window.__bench.live(s, window.__bench.longLine()), side);
      line[side].p99.push(quantile(times, 0.99));
      line[side].longest.push(Math.max(...times));
    }
  }
  console.log(`\nPainting live, 3 km and back (12,002 footprints); ${RUNS} runs per side, alternating; min / median / max (ms)`);
  console.log(`  p99 per footprint   ours ${fmt(summary(line.ours.p99)).padEnd(26)} plain form ${fmt(summary(line.plain.p99))}`);
  console.log(`  longest footprint   ours ${fmt(summary(line.ours.longest)).padEnd(26)} plain form ${fmt(summary(line.plain.longest))}`);
} finally {
  await browser.close();
  server.close();
}
