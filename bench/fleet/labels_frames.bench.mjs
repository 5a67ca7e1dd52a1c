// Page-thread script time of the vehicle labels' frame callback (10 vehicles and 5 ghosts moving
// half a pixel a frame, all on one screen point, then spread over the view) against a bare callback
// that reads the same two maps and writes the same number of transforms, in Chromium; the sides
// alternate within each page. Per run: the p95 of the pile's frames and the median of the spread's.
// Run: node bench/fleet/labels_frames.bench.mjs [runs=5] [frames=300]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { launchChromium, scenePageHtml, servePageBench, UNTHROTTLED } from '../lib/pageBench.mjs';
import { median, quantile } from '../lib/stats.mjs';

announceBaseline('a bare frame callback reading the same maps and writing as many transforms, in the same page');
const here = path.dirname(fileURLToPath(import.meta.url));
const runs = benchRuns(process.argv[2], 5);
const frames = Number(process.argv[3] ?? (process.env.BENCH_RUNS ? 40 : 300));
const { url, server } = await servePageBench('labels-frames', scenePageHtml(path.join(here, 'labels_page.ts')), { isolated: true });
const browser = await launchChromium([...UNTHROTTLED]);

const sides = [
  ['labels overlay', 'overlay'],
  ['bare callback', 'bare'],
];
const pile = Object.fromEntries(sides.map(([name]) => [name, []]));
const spread = Object.fromEntries(sides.map(([name]) => [name, []]));
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(url);
  await page.waitForFunction(() => typeof window.runLabelsBench === 'function');
  for (const [name, side] of sideOrder(sides, r)) {
    const piled = await page.evaluate(([s, n]) => window.runLabelsBench(s, true, n), [side, frames]);
    pile[name].push(quantile(piled, 0.95));
    const spreadOut = await page.evaluate(([s, n]) => window.runLabelsBench(s, false, n), [side, frames]);
    spread[name].push(median(spreadOut));
  }
  await page.close();
}
await browser.close();
server.close();
reportSamples({
  bench: 'vehicle labels frame',
  figures: [
    { figure: 'frame script p95, 15 labels on one point', unit: 'ms', baseline: 'bare callback', samples: pile },
    { figure: 'frame script median, 15 labels spread', unit: 'ms', baseline: 'bare callback', samples: spread },
  ],
});
