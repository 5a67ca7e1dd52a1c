// The scene's frame against an earlier tree's: page-thread script time of a frame (performance.now
// around the loop's work, the median of `frames` frames a pose after its levels settle) on the
// 4000 × 4000 seamount grid through addLayer, at fit-all, oblique 2 km and grazing, in Chromium
// (SwiftShader). Three sides: this tree's manager, BASELINE's manager (a checkout of an earlier
// commit, its page built from its own tree) and bare three.js drawing the same levels (the floor,
// this tree's page). One browser; each run opens both pages and the sides alternate their order.
// The frame interval is not the figure here: this machine draws WebGL in software.
// Run: BASELINE=<checkout> taskset -c 10 node bench/scene/scene_core_frames.mjs [runs=5] [frames=100]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';

announceBaseline('the scene manager of the checkout in BASELINE, and bare three.js drawing the same levels');

const here = path.dirname(fileURLToPath(import.meta.url));
const baseline = process.env.BASELINE;
if (!baseline) throw new Error('Set BASELINE to a checkout of the commit to compare with.');
const runs = benchRuns(process.argv[2], 5);
// A short look (BENCH_RUNS) draws fewer frames a pose.
const frames = Number(process.argv[3] ?? (process.env.BENCH_RUNS ? 20 : 100));

const pageOf = (root) => scenePageHtml(path.join(root, 'bench/scene/terrain_layer_page.ts'));
const served = {
  current: await servePageBench('scene-core-frames', pageOf(path.join(here, '../..'))),
  baseline: await servePageBench('scene-core-frames-base', pageOf(path.resolve(baseline))),
};
const browser = await launchChromium();

async function open(which) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error(`${which} page error:`, e.message));
  await page.goto(served[which].url);
  await page.evaluate(() => window.terrainMemory.tile());
  return page;
}

// [label, page, side of that page]
const sides = [
  ['this tree', 'current', 'manager'],
  ['baseline', 'baseline', 'manager'],
  ['bare three.js', 'current', 'bare'],
];
const got = Object.fromEntries(sides.map(([label]) => [label, []]));
for (let r = 0; r < runs; r++) {
  const pages = { current: await open('current'), baseline: await open('baseline') };
  for (const [label, which, side] of sideOrder(sides, r)) {
    const poses = await pages[which].evaluate(([s, n]) => window.terrainFrames(s, 'terrain', n), [side, frames]);
    got[label].push(poses);
    process.stderr.write(`run ${r + 1}: ${label} ${poses.map((p) => p.mainThreadMs.toFixed(2)).join(' / ')} ms\n`);
  }
  await pages.current.close();
  await pages.baseline.close();
}
await browser.close();
for (const s of Object.values(served)) s.server.close();

console.log(`Page-thread script time of a frame, ${runs} runs of ${frames} frames a pose, 1280 × 720; baseline ${baseline}`);
reportSamples({
  bench: 'scene core frames',
  figures: got['this tree'][0].map((pose, i) => ({
    figure: `frame script, ${pose.pose}`,
    baseline: 'baseline',
    samples: Object.fromEntries(sides.map(([label]) => [label, got[label].map((run) => run[i].mainThreadMs)])),
  })),
});
