// Orbiting with 10,000 points of interest against the same scene without points: page-thread
// script time of a frame (performance.now around the loop's steps) on the bench seamount through
// the scene manager, 1280 × 720, the camera turning continuously, in Chromium (SwiftShader). The
// two sides share one page and alternate their order each run. `--steps` adds the "poiMarkers"
// step's share of the frame (re-clustering frames included).
// Run: taskset -c 0-3 node bench/scene/poi_orbit.bench.mjs [runs=5] [frames=200] [--steps]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { reportSamples, announceBaseline } from '../lib/bench.mjs';
import { launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';

announceBaseline('the same scene without points, in the same page');

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const steps = process.argv.includes('--steps');
const runs = benchRuns(args[0], 5);
const frames = Number(args[1] ?? (process.env.BENCH_RUNS ? 60 : 200));

const served = await servePageBench('poi-orbit', scenePageHtml(path.join(here, 'poi_orbit_page.ts')), { isolated: true });
const browser = await launchChromium();
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
page.on('pageerror', (e) => console.error('page error:', e.message));
await page.goto(`${served.url}${steps ? '?profile=steps' : ''}`);
await page.waitForFunction(() => typeof window.poiOrbit === 'function', null, { timeout: 120_000 });

const sides = [
  ['10,000 points', true],
  ['no points', false],
];
const got = Object.fromEntries(sides.map(([label]) => [label, []]));
for (let r = 0; r < runs; r++) {
  for (const [label, withPoints] of sideOrder(sides, r)) {
    const result = await page.evaluate(([w, n]) => window.poiOrbit(w, n), [withPoints, frames]);
    got[label].push(result);
    const share = steps && result.steps.poiMarkers !== undefined ? `, poiMarkers ${result.steps.poiMarkers.toFixed(2)} ms` : '';
    process.stderr.write(`run ${r + 1}: ${label} median ${result.medianMs.toFixed(2)} ms, p95 ${result.p95Ms.toFixed(2)} ms${share}\n`);
  }
}
await browser.close();
served.server.close();

console.log(`Page-thread script time of a frame while orbiting, ${runs} runs of ${frames} frames, 1280 × 720`);
const pick = (key) => Object.fromEntries(sides.map(([label]) => [label, got[label].map((run) => run[key])]));
reportSamples({
  bench: 'poi orbit',
  figures: [
    { figure: 'frame script, median', baseline: 'no points', samples: pick('medianMs') },
    { figure: 'frame script, p95', baseline: 'no points', samples: pick('p95Ms') },
  ],
});
if (steps) {
  const shares = got['10,000 points'].map((run) => run.steps.poiMarkers ?? 0).sort((a, b) => a - b);
  console.log(`poiMarkers step, ms a frame with points: min ${shares[0].toFixed(2)} / median ${shares[Math.floor(shares.length / 2)].toFixed(2)} / max ${shares.at(-1).toFixed(2)}`);
}
