// Frame time of the terrain material against MeshStandardMaterial in headless Chromium on
// SwiftShader. Run: taskset -c 13-14 node bench/terrain_look/frame_time_chromium.mjs [runs] [frames]
// A frame of 8 M software-drawn triangles takes seconds; the page draws one block of frames per
// call, so a run reports its progress and a failure names the block it stopped at.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { benchRuns } from '../lib/args.mjs';
import { buildFrameBench } from './frame_bundle.mjs';
import { printBlockFigures, printFrameFigures } from './frame_figures.mjs';
import { median } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('MeshStandardMaterial on the same mesh, in the same page');

const runs = benchRuns(process.argv[2], 3);
const frames = Number(process.argv[3]) || 200;
const BLOCK = 10;
const tmp = mkdtempSync(path.join(os.tmpdir(), 'velmora-frame-bench-'));
process.on('exit', () => rmSync(tmp, { recursive: true, force: true }));
const bundle = path.join(tmp, 'frame.js');
await buildFrameBench(bundle);
const browser = await launchChromium({
  // Chromium kills a GPU process that spends over ten seconds in one task, and after a few
  // such restarts closes itself: a slow software frame under load is not a hang.
  args: ['--window-size=1280,720', '--disable-gpu-watchdog'],
});
const results = [];
try {
  for (let k = 0; k < runs; k += 1) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    page.on('crash', () => console.error(`run ${k + 1}: the page crashed`));
    await page.setContent('<!doctype html><body style="margin:0"></body>');
    await page.addScriptTag({ content: readFileSync(bundle, 'utf8') });
    const renderer = await page.evaluate(() => window.setUpFrameBench());
    const run = { terrain: [], standard: [], renderer, blocks: [] };
    for (let done = 0; done < frames; done += BLOCK) {
      const got = await page.evaluate((n) => window.frameBlock(n), Math.min(BLOCK, frames - done));
      run.terrain.push(...got.terrain);
      run.standard.push(...got.standard);
      run.blocks.push(got);
      const [t, b] = [median(got.terrain), median(got.standard)];
      process.stderr.write(`run ${k + 1}: ${run.terrain.length} / ${frames} frames of each; this block ${t.toFixed(0)} / ${b.toFixed(0)} ms, ${(t / b).toFixed(2)}x\n`);
    }
    results.push(run);
    await page.close();
  }
} finally {
  await browser.close();
}
printFrameFigures('Chromium, SwiftShader, 1280x720', results);
printBlockFigures(results);
