// The import wizard on a large XYZ text in Chromium: from the pick to the Describe
// step's analysis, and the renderer's memory growth meanwhile, against the same
// file cut to 1 MB; then the streamed row count against `wc -l` on the same file.
// Alternating runs; each figure with its baseline from the same run.
// Run: node bench/terrain/wizard_pick.mjs [runs] [megabytes]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { peakRss } from './ceiling_page.mjs';
import { writeSurvey } from './write_survey.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { summary } from '../lib/stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const runs = Number(process.argv[2] ?? 5);
const megabytes = Number(process.argv[3] ?? 1000);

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
await build({ root: dir, configFile: false, logLevel: 'silent', build: { outDir: path.join(dir, 'dist') } });
const server = createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname;
  try {
    const body = readFileSync(path.join(dir, 'dist', name === '/' ? 'index.html' : name));
    res.writeHead(200, { 'content-type': name === '/' ? 'text/html' : 'text/javascript' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

// Launched from here, so a picked file reaches the page as the file on disk, as a user's pick
// does: a connected browser gets a fresh upload of it instead, still being written back.
const browser = await launchChromium({ args: ['--disable-gpu'] });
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
  const s = await pickOnce(small);
  const b = await pickOnce(big);
  const w = wcOnce(big);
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

const stats = summary;
const fmt = (xs, unit, scale = 1) => {
  const { min, median, max } = stats(xs);
  return `${(min / scale).toFixed(1)} / ${(median / scale).toFixed(1)} / ${(max / scale).toFixed(1)} ${unit}`;
};
const MiB = 2 ** 20;
console.log(`${runs} alternating runs, ${megabytes} MB file (${rows.toLocaleString('en-US')} rows) against 1 MB; min / median / max`);
console.log(`pick to preview, ${megabytes} MB: ${fmt(samples.bigWall, 'ms')}`);
console.log(`pick to preview, 1 MB:   ${fmt(samples.smallWall, 'ms')}`);
console.log(`ratio of medians: ${(stats(samples.bigWall).median / stats(samples.smallWall).median).toFixed(2)} (goal within 1.2)`);
console.log(`renderer growth, ${megabytes} MB: ${fmt(samples.bigGrowth, 'MiB', MiB)} (goal under 32 MiB)`);
console.log(`renderer growth, 1 MB:   ${fmt(samples.smallGrowth, 'MiB', MiB)}`);
console.log(`row count in the page: ${fmt(samples.count, 'ms')}`);
console.log(`the file read alone:   ${fmt(samples.read, 'ms')}`);
console.log(`wc -l:                 ${fmt(samples.wc, 'ms')}`);
console.log(`ratio of medians: ${(stats(samples.count).median / stats(samples.wc).median).toFixed(2)} (goal within 4)`);
