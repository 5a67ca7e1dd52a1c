// Drawing a shapefile of 100,000 survey lines (2 million vertices) on the terrain, against the same
// scene without it: page-thread script time of a frame (performance.now around the loop's steps) on
// the bench seamount through the scene manager, 1280 × 720, the camera turning continuously, in
// Chromium (SwiftShader). The two sides share one page and alternate their order each run; the
// layer is set before its side's frames and removed after. `--steps` adds each step's share.
// Run: node bench/layers/shapefile_frames.bench.mjs [runs=5] [frames=200] [--steps]
import path from 'node:path';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';

announceBaseline('the same scene without the layer');
const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const steps = process.argv.includes('--steps');
const quick = process.env.BENCH_RUNS === '1';
const runs = benchRuns(args[0], 5);
const frames = Number(args[1] ?? (quick ? 60 : 200));
const LINES = quick ? 10_000 : 100_000;

const served = await servePageBench('shapefile-frames', scenePageHtml(path.join(import.meta.dirname, 'shapefile_frames_page.ts')), { isolated: true });
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('crash', () => console.error('the page crashed'));
  await page.goto(`${served.url}${steps ? '?profile=steps' : ''}`);
  await page.waitForFunction(() => typeof window.shapefileFrames === 'function', null, { timeout: 120_000 });

  const layer = `${LINES.toLocaleString('en-US')} lines`;
  const sides = [
    [layer, true],
    ['without the layer', false],
  ];
  const got = Object.fromEntries(sides.map(([label]) => [label, []]));
  for (let r = 0; r < runs; r++) {
    for (const [label, withLayer] of sideOrder(sides, r)) {
      const result = await page.evaluate(([w, n, l]) => window.shapefileFrames(w, n, l), [withLayer, frames, LINES]);
      got[label].push(result);
      const share = steps ? `; ${Object.entries(result.steps).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', ')}` : '';
      process.stderr.write(`run ${r + 1}: ${label} median ${result.medianMs.toFixed(2)} ms, p95 ${result.p95Ms.toFixed(2)} ms${share}\n`);
    }
  }
  if (process.env.SHOT) {
    await page.evaluate((l) => window.shapefileFrames(true, 5, l), LINES);
    await page.screenshot({ path: process.env.SHOT });
  }

  console.log(`Page-thread script time of a frame while orbiting, ${runs} runs of ${frames} frames, 1280 × 720`);
  const pick = (key) => Object.fromEntries(sides.map(([label]) => [label, got[label].map((run) => run[key])]));
  reportSamples({
    bench: 'shapefile frames',
    figures: [
      { figure: 'frame script, median (goal within 1.1x)', baseline: 'without the layer', samples: pick('medianMs') },
      { figure: 'frame script, p95', baseline: 'without the layer', samples: pick('p95Ms') },
    ],
  });
} finally {
  await browser.close();
  served.server.close();
}
