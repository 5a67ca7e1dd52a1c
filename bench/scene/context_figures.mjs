// Surrounding-seabed figures in Chromium (SwiftShader): context rays against three's own test
// on the same 2 M-triangle mesh, each band's tree slice and the long tasks while they build,
// tree bytes against the mesh's, renderer counts after removal, and the heap after 20
// set/clear cycles. Runs alternate which side goes first; prints min / median / max.
// Run: taskset -c 0-3 node bench/scene/context_figures.mjs [runs=3]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { median } from '../lib/stats.mjs';
import { benchRuns } from '../lib/args.mjs';
import { spread } from '../lib/report.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('three\'s own ray test on the same mesh for the rays; the mesh\'s own bytes for the trees');

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = benchRuns(process.argv[2], 3);
// HIDDEN=1: the context is set but not drawn, to tell the slices' own time from the software draw's.
const hidden = process.env.HIDDEN === '1';
const { url, server } = await servePageBench('context-rays', scenePageHtml(path.join(here, 'context_page.ts')));
const browser = await launchChromium([...SWIFTSHADER, '--enable-precise-memory-info', '--js-flags=--expose-gc']);
const out = [];
for (let r = 0; r < runs; r++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(url);
  await page.waitForFunction(() => typeof window.runContextBench === 'function');
  out.push(await page.evaluate((args) => window.runContextBench(...args), [sideOrder(['ours-first', 'three-first'], r)[0], hidden]));
  await page.close();
}
await browser.close();
server.close();

const mmm = (v, d = 3) => spread(v, d);
console.log(`${runs} runs${hidden ? ', context not drawn' : ''}, min / median / max of each run's value`);
console.log(`profile sample, median ms: band trees ${mmm(out.map((o) => o.ours.sample))}; three ${mmm(out.map((o) => o.three.sample), 1)}; ${(median(out.map((o) => o.three.sample)) / median(out.map((o) => o.ours.sample))).toFixed(0)}x`);
console.log(`click ray, median ms:      band trees ${mmm(out.map((o) => o.ours.click))}; three ${mmm(out.map((o) => o.three.click), 1)}; ${(median(out.map((o) => o.three.click)) / median(out.map((o) => o.ours.click))).toFixed(0)}x`);
console.log(`worst height difference, m: ${mmm(out.map((o) => o.worst), 6)}`);
console.log(`tree slice, ms (longest of a run): ${mmm(out.map((o) => Math.max(...o.slices)), 1)}; median slice ${mmm(out.map((o) => median(o.slices)), 1)}; ${out[0].slices.length} slices`);
console.log(`slowest slices (index: ms): ${out.map((o) => o.slices.map((ms, i) => [i, ms]).sort((a, b) => b[1] - a[1]).slice(0, 3).map(([i, ms]) => `${i}: ${ms.toFixed(0)}`).join(', ')).join(' | ')}`);
console.log(`long tasks while building (longest of a run, ms; 0 = none): ${mmm(out.map((o) => Math.max(0, ...o.longTasks)), 1)}; count ${mmm(out.map((o) => o.longTasks.length), 0)}`);
console.log(`long tasks by cause (ms, what covers most of it): ${out.map((o) => o.longTaskCauses.map((c) => `${c.ms.toFixed(0)} ${c.what}`).join(', ') || 'none').join(' | ')}`);
console.log(`frames while building: ${out.map((o) => o.frameMs.length).join(', ')}; frame step, longest of a run ${mmm(out.map((o) => Math.max(0, ...o.frameMs)), 1)} ms, median ${mmm(out.map((o) => median(o.frameMs)), 1)} ms`);
console.log(`tree bytes / mesh bytes: ${mmm(out.map((o) => o.treeBytes / o.meshBytes), 2)} (${(out[0].treeBytes / 1e6).toFixed(1)} MB against ${(out[0].meshBytes / 1e6).toFixed(1)} MB)`);
console.log(`renderer counts before set / after clear: ${out.map((o) => `${JSON.stringify(o.before)} -> ${JSON.stringify(o.after)}`).join('; ')}`);
console.log(`heap growth over 20 set/clear cycles after gc, MB: ${mmm(out.map((o) => o.heapGrowthMb), 2)}`);
