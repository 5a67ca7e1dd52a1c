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
import { launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const baseline = process.env.BASELINE;
if (!baseline) throw new Error('Set BASELINE to a checkout of the commit to compare with.');
const runs = Number(process.argv[2] ?? 5);
const frames = Number(process.argv[3] ?? 100);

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
  for (const [label, which, side] of r % 2 === 0 ? sides : [...sides].reverse()) {
    const poses = await pages[which].evaluate(([s, n]) => window.terrainFrames(s, 'terrain', n), [side, frames]);
    got[label].push(poses);
    process.stderr.write(`run ${r + 1}: ${label} ${poses.map((p) => p.mainThreadMs.toFixed(2)).join(' / ')} ms\n`);
  }
  await pages.current.close();
  await pages.baseline.close();
}
await browser.close();
for (const s of Object.values(served)) s.server.close();

const sorted = (v) => [...v].sort((a, b) => a - b);
const median = (v) => sorted(v)[Math.floor(v.length / 2)];
const mmm = (v) => {
  const s = sorted(v);
  return `${s[0].toFixed(2)} / ${median(v).toFixed(2)} / ${s.at(-1).toFixed(2)}`;
};
console.log(`\nPage-thread script time of a frame, ${runs} runs of ${frames} frames a pose, 1280 × 720; min / median / max of the runs' medians, ms`);
console.log(`Baseline: ${baseline}`);
console.log('| pose | this tree | baseline | bare three.js | this / baseline (medians) |');
console.log('|---|---|---|---|---|');
got['this tree'][0].forEach((pose, i) => {
  const v = Object.fromEntries(sides.map(([label]) => [label, got[label].map((run) => run[i].mainThreadMs)]));
  const ratio = median(v['this tree']) / median(v.baseline);
  console.log(`| ${pose.pose} | ${mmm(v['this tree'])} | ${mmm(v.baseline)} | ${mmm(v['bare three.js'])} | ${ratio.toFixed(3)} |`);
});
