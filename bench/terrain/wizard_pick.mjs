// The import wizard on a large XYZ text in Chromium: from the pick to the Describe
// step's analysis, and the renderer's memory growth meanwhile, against the same
// file cut to 1 MB; then the streamed row count against `wc -l` on the same file.
// Alternating runs; each figure with its baseline from the same run.
// Run: node bench/terrain/wizard_pick.mjs [runs] [megabytes]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildPage } from '../../tools/harness/libraryBuild.mjs';
import { serveStatic } from '../../tools/harness/staticServer.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { peakRss } from './ceiling_page.mjs';
import { writeSurvey } from './write_survey.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';

announceBaseline('the same file cut to 1 MB, and wc -l counting its rows');

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const runs = benchRuns(process.argv[2], 5);
// A short look (BENCH_RUNS) picks a 100 MB file.
const megabytes = Number(process.argv[3] ?? (process.env.BENCH_RUNS ? 100 : 1000));

const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-wizard-pick-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));

const big = path.join(dir, 'survey_big.xyz');
const small = path.join(dir, 'survey_1mb.xyz');
writeSurvey(big, megabytes * 1_000_000);
writeSurvey(small, 1_000_000);

writeFileSync(path.join(dir, 'index.html'), '<!doctype html><input type="file" id="f"><script type="module" src="./entry.ts"></script>');
writeFileSync(
  path.join(dir, 'entry.ts'),
  `import { recogniseTerrainFile } from ${JSON.stringify(path.join(root, 'web/terrain/wizard/recogniseTerrainFile.ts'))};
   import { countNonBlankLines } from ${JSON.stringify(path.join(root, 'web/terrain/wizard/countRows.ts'))};
   const file = () => document.getElementById('f').files[0];
   // Timed from the input's change event, as the wizard sees a pick; the browser's own upload
   // of the file to a connected page is left out.
   document.getElementById('f').addEventListener('change', async () => {
     const t = performance.now();
     const state = await recogniseTerrainFile(file(), null);
     window.preview = { ms: performance.now() - t, step: state.step };
   });
   window.count = async () => {
     const t = performance.now();
     const rows = await countNonBlankLines(file());
     return { ms: performance.now() - t, rows };
   };
   // The floor under the count: the same slices and lanes, each slice read in a worker, nothing counted.
   const reader = URL.createObjectURL(new Blob(['onmessage = async ({ data }) => { await data.arrayBuffer(); postMessage(0); };'], { type: 'text/javascript' }));
   window.readOnly = async () => {
     const t = performance.now();
     const f = file();
     const size = 8 * 2 ** 20;
     let next = 0;
     const lane = async () => {
       const worker = new Worker(reader);
       while (next < f.size) {
         const at = next;
         next += size;
         await new Promise((resolve) => { worker.onmessage = resolve; worker.postMessage(f.slice(at, at + size)); });
       }
       worker.terminate();
     };
     await Promise.all(Array.from({ length: 8 }, lane));
     return { ms: performance.now() - t };
   };
   window.ready = true;`,
);
await buildPage({ root: dir, outDir: path.join(dir, 'dist') });
const server = await serveStatic(path.join(dir, 'dist'));
const { url } = server;

// Launched from here, so a picked file reaches the page as the file on disk, as a user's pick
// does: a connected browser gets a fresh upload of it instead, still being written back.
const browser = await launchChromium();
const browserPid = process.pid;

async function pickOnce(file) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.ready === true);
  const before = peakRss(browserPid, '--type=renderer');
  let peak = before;
  const sampler = setInterval(() => (peak = Math.max(peak, peakRss(browserPid, '--type=renderer'))), 20);
  await page.locator('#f').setInputFiles(file);
  await page.waitForFunction(() => window.preview !== undefined, null, { timeout: 300_000 });
  const result = await page.evaluate(() => window.preview);
  clearInterval(sampler);
  peak = Math.max(peak, peakRss(browserPid, '--type=renderer'));
  const rows = file === big ? await page.evaluate(() => window.count()) : null;
  const read = file === big ? await page.evaluate(() => window.readOnly()) : null;
  await context.close();
  return { wall: result.ms, growth: peak - before, rows, read };
}

function wcOnce(file) {
  const t = performance.now();
  const out = execFileSync('wc', ['-l', file], { encoding: 'utf8' });
  return { ms: performance.now() - t, rows: Number(out.trim().split(/\s+/)[0]) };
}

const samples = { bigWall: [], smallWall: [], bigGrowth: [], smallGrowth: [], count: [], wc: [], read: [] };
let rows = 0;
for (let i = 0; i < runs; i++) {
  const done = {};
  const steps = { small: async () => (done.s = await pickOnce(small)), big: async () => (done.b = await pickOnce(big)), wc: async () => (done.w = wcOnce(big)) };
  for (const step of sideOrder(['small', 'big', 'wc'], i)) await steps[step]();
  const { s, b, w } = done;
  samples.smallWall.push(s.wall);
  samples.bigWall.push(b.wall);
  samples.smallGrowth.push(s.growth);
  samples.bigGrowth.push(b.growth);
  samples.count.push(b.rows.ms);
  samples.read.push(b.read.ms);
  samples.wc.push(w.ms);
  rows = b.rows.rows;
  if (w.rows !== rows) console.log(`note: wc -l counts ${w.rows} line ends, the wizard ${rows} rows`);
}
await browser.close();
server.close();

const MiB = 2 ** 20;
console.log(`${runs} alternating runs, ${megabytes} MB file (${rows.toLocaleString('en-US')} rows) against 1 MB`);
reportSamples({
  bench: 'import wizard pick',
  figures: [
    { figure: 'pick to preview (goal within 1.2x)', baseline: '1 MB', samples: { [`${megabytes} MB`]: samples.bigWall, '1 MB': samples.smallWall } },
    { figure: 'renderer growth (goal under 32 MiB)', unit: 'MiB', samples: { [`${megabytes} MB`]: samples.bigGrowth.map((b) => b / MiB), '1 MB': samples.smallGrowth.map((b) => b / MiB) } },
    { figure: 'row count (goal within 4x)', baseline: 'wc -l', samples: { 'in the page': samples.count, 'the file read alone': samples.read, 'wc -l': samples.wc } },
  ],
});
