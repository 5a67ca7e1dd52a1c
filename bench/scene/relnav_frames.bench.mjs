// Page-thread script time of a frame with 45 visible link lines between 10 circling vehicles,
// against the same scene with no pairs handed to the relative navigation (its step then draws
// nothing), in Chromium (SwiftShader); blocks alternate within each page. Also checks that no
// geometry is made after the lines' first frame.
// Run: node bench/scene/relnav_frames.bench.mjs [runs=5] [frames=120]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';

announceBaseline('the same scene and vehicles with no pairs handed over, in the same page');
const here = path.dirname(fileURLToPath(import.meta.url));
const runs = benchRuns(process.argv[2], 5);
const frames = Number(process.argv[3] ?? (process.env.BENCH_RUNS ? 20 : 120));
const { url, server } = await servePageBench('relnav-frames', scenePageHtml(path.join(here, 'relnav_page.ts')), { isolated: true });
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);

const sides = [
  ['45 link lines', true],
  ['no pairs', false],
];
const got = Object.fromEntries(sides.map(([name]) => [name, []]));
const step = Object.fromEntries(sides.map(([name]) => [name, []]));
const draw = Object.fromEntries(sides.map(([name]) => [name, []]));
const geometries = [];
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  // The steps' own times beside the whole frame's.
  await page.goto(`${url}?profile=steps`);
  for (const [name, withPairs] of sideOrder(sides, r)) {
    const out = await page.evaluate(([w, n]) => window.runRelnavBench(w, n), [withPairs, frames]);
    got[name].push(out.medianMs);
    step[name].push(out.stepMs);
    draw[name].push(out.drawMs);
    if (withPairs) geometries.push([out.geometriesBefore, out.geometriesAfter]);
  }
  await page.close();
}
await browser.close();
server.close();
console.log(`geometries before and after the timed frames with the lines: ${geometries.map(([a, b]) => `${a}→${b}`).join(', ')}`);
reportSamples({
  bench: 'relative navigation frame',
  figures: [
    { figure: 'frame script, 45 pairs', unit: 'ms', baseline: 'no pairs', samples: got },
    { figure: 'relative-navigation step', unit: 'ms', baseline: 'no pairs', samples: step },
    { figure: 'draw step', unit: 'ms', baseline: 'no pairs', samples: draw },
  ],
});
