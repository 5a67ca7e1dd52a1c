// Tiling in Chromium through the real module workers, side by side in one run:
// the raster worker with its tile workers against the same job cutting every
// tile on its own thread; alternating, several runs, min/median/max of cells
// per second from "Building the terrain" to the mesh in the page. Then the
// bytes per cell the page holds per level, each buffer once.
// Run: node bench/terrain/tiler_parallel.mjs [runs] [size]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, servePageBench } from '../lib/pageBench.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = Number(process.argv[2] ?? 5);
const n = Number(process.argv[3] ?? 4000);
const { url, server } = await servePageBench('tiler-parallel', `<!doctype html><script type="module" src="${path.join(here, 'parallel_page.ts')}"></script>`, { vite: { worker: { format: 'es' } } });
const browser = await launchChromium([]);
try {
  const page = await browser.newPage();
  await page.goto(`${url}?n=${n}`);
  await page.waitForFunction(() => window.benchReady === true, null, { timeout: 120_000 });
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  const seconds = { parallel: [], single: [] };
  const splits = { parallel: [], single: [] };
  let last;
  for (let run = 0; run < runs; run++) {
    for (const mode of ['parallel', 'single']) {
      last = await page.evaluate((parallel) => window.tileOnce(parallel), mode === 'parallel');
      seconds[mode].push(last.seconds);
      splits[mode].push(last.split);
    }
  }
  const cells = last.cells;
  console.log(`${n} x ${n} seamount, ${last.tiles} tiles, ${runs} alternating runs, ${cores} cores (tile workers: ${Math.min(8, cores - 1)})`);
  console.log('M cells/s min / median / max (seconds)');
  for (const mode of ['parallel', 'single']) {
    const s = [...seconds[mode]].sort((a, b) => a - b);
    const mid = s[Math.floor(s.length / 2)];
    const split = splits[mode][seconds[mode].indexOf(mid)];
    console.log(`${mode.padEnd(9)} ${(cells / s.at(-1) / 1e6).toFixed(1)} / ${(cells / mid / 1e6).toFixed(1)} / ${(cells / s[0] / 1e6).toFixed(1)}  (${s[0].toFixed(2)}-${s.at(-1).toFixed(2)} s; median run: placing to meta ${split.placing.toFixed(2)} s, to first tile ${split.firstTile.toFixed(2)} s, tiles ${split.tiles.toFixed(2)} s)`);
  }
  const m = last.memory;
  console.log(`page-held bytes per cell by level [0, 1, 4, 12, 40] m: ${m.held.map((b) => (b / cells).toFixed(2)).join(', ')}`);
  console.log(`held beyond the arrays: ${m.hidden} bytes; distinct buffers ${m.distinctBuffers} for ${m.arrays} arrays`);
} finally {
  await browser.close();
  server.close();
}
