// Tiling in Chromium through the real module workers, side by side in one run:
// the raster worker with its tile workers against the same job cutting every
// tile on its own thread; alternating, several runs, min/median/max of cells
// per second from "Building the terrain" to the mesh in the page. Then the
// bytes per cell the page holds per level, each buffer once.
// With BASELINE=<another checkout>, that tree's page is built too and its
// parallel import alternates with this one's, in a tab of the same browser.
// Run: [BASELINE=dir] node bench/terrain/tiler_parallel.mjs [runs] [size]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, servePageBench } from '../lib/pageBench.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { spread } from '../lib/report.mjs';

announceBaseline('the same job cutting every tile on the raster worker\'s own thread');

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = benchRuns(process.argv[2], 5);
const n = Number(process.argv[3] ?? 4000);
const baseline = process.env.BASELINE;
const pageOf = (dir) => `<!doctype html><script type="module" src="${path.join(dir, 'bench/terrain/parallel_page.ts')}"></script>`;
const served = { parallel: await servePageBench('tiler-parallel', pageOf(path.join(here, '../..')), { vite: { worker: { format: 'es' } } }) };
if (baseline) served.baseline = await servePageBench('tiler-parallel-base', pageOf(path.resolve(baseline)), { vite: { worker: { format: 'es' } } });
// gc() lets each run start with the last one's mesh freed, on either side
const browser = await launchChromium(['--js-flags=--expose-gc']);
try {
  const pages = {};
  for (const [name, { url }] of Object.entries(served)) {
    pages[name] = await browser.newPage();
    await pages[name].goto(`${url}?n=${n}`);
    await pages[name].waitForFunction(() => window.benchReady === true, null, { timeout: 120_000 });
  }
  pages.single = pages.parallel;
  const cores = await pages.parallel.evaluate(() => navigator.hardwareConcurrency);
  const modes = Object.keys(pages);
  const seconds = Object.fromEntries(modes.map((m) => [m, []]));
  const splits = Object.fromEntries(modes.map((m) => [m, []]));
  let last;
  for (let run = 0; run < runs; run++) {
    // the order flips every run, so neither side always follows the other
    for (const mode of sideOrder(modes, run)) {
      // the last run's mesh (some 600 MB) would otherwise be swept on the page's thread mid-run;
      // a second collection waits for the first one's sweeping to finish
      await pages[mode].evaluate(() => (window.gc(), window.gc()));
      last = await pages[mode].evaluate((parallel) => window.tileOnce(parallel), mode !== 'single');
      seconds[mode].push(last.seconds);
      splits[mode].push(last.split);
    }
  }
  const cells = last.cells;
  console.log(`${n} x ${n} seamount, ${last.tiles} tiles, ${runs} alternating runs, ${cores} cores (tile workers: ${Math.min(8, cores - 1)})`);
  reportSamples({ bench: 'tiling in Chromium', figures: [{ figure: '"Building the terrain" to the mesh', unit: 's', baseline: 'single', samples: seconds }] });
  for (const mode of modes) {
    // the run nearest the median, for where its time went
    const sorted = [...seconds[mode]].sort((a, b) => a - b);
    const split = splits[mode][seconds[mode].indexOf(sorted[Math.floor(sorted.length / 2)])];
    console.log(`${mode.padEnd(9)} ${spread(seconds[mode].map((x) => cells / x / 1e6), 1)} M cells/s; a middle run: placing to meta ${split.placing.toFixed(2)} s, to first tile ${split.firstTile.toFixed(2)} s, tiles ${split.tiles.toFixed(2)} s`);
  }
  const m = last.memory;
  console.log(`page-held bytes per cell by level [0, 1, 4, 12, 40] m: ${m.held.map((b) => (b / cells).toFixed(2)).join(', ')}`);
  console.log(`held beyond the arrays: ${m.hidden} bytes; distinct buffers ${m.distinctBuffers} for ${m.arrays} arrays`);
} finally {
  await browser.close();
  for (const { server } of Object.values(served)) server.close();
}
