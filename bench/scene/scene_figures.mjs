// Frame time of the scene manager against bare three.js and one merged draw, and
// the capture times against a bare render + copy + PNG encoding, in Chromium
// (SwiftShader, frame rate unthrottled). Prints min / median / max over the runs.
// Run: taskset -c 0-3 node bench/scene/scene_figures.mjs [runs=3] [frames=300] [--webkit]
// --steps: the main-thread time of each of the manager's frame steps too.
// --captures: only the capture figures; --frames: only the frame figures; --unheld: captures with
// the loop drawing on meanwhile. --profile: where four full frames and four thumbnails spend
// their time.
// --webkit: the same pages in WebKitGTK under Xvfb (an 800 × 600 window), through the terrain
// benchmarks' small viewer.
// (SwiftShader takes every core it is given; taskset keeps it to four.)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { webkitView } from '../lib/webkitView.mjs';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { spread } from '../lib/report.mjs';
import { median } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('bare three.js and one merged draw for the frames; a bare render, copy and PNG encoding for the captures');

const here = path.dirname(fileURLToPath(import.meta.url));
const webkit = process.argv.includes('--webkit');
const capturesOnly = process.argv.includes('--captures');
const framesOnly = process.argv.includes('--frames');
const unheld = process.argv.includes('--unheld');
const stepsProfile = process.argv.includes('--steps');
// A short look (BENCH_RUNS) draws 30 frames a pose.
const [runsArg, frames = process.env.BENCH_RUNS ? 30 : 300] = process.argv.slice(2).filter((a) => !a.startsWith('--')).map(Number);
const runs = benchRuns(runsArg, 3);

const { dir, url, server } = await servePageBench('scene-bench', scenePageHtml(path.join(here, 'frames_page.ts')));

const inWebkit = webkit ? webkitView(dir, url) : null;

if (process.argv.includes('--profile') && webkit) {
  for (const kind of ['fullFrame', 'thumbnail']) console.log(JSON.stringify(await inWebkit(`mode=captures&profile=${kind}`), null, 1));
  server.close();
  process.exit(0);
}
const browser = webkit ? null : await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);
if (process.argv.includes('--profile')) {
  const page = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
  await page.goto(url, { timeout: 0 });
  await page.evaluate(() => window.runSceneBench('manager', 1, true));
  for (const kind of ['fullFrame', 'thumbnail']) console.log(JSON.stringify(await page.evaluate((k) => window.runCaptureProfile(k), kind), null, 1));
  await browser.close();
  server.close();
  process.exit(0);
}

async function once(mode) {
  const profiled = stepsProfile && mode === 'manager';
  if (webkit) return { results: await inWebkit(`mode=${mode}&frames=${frames}${profiled ? '&profile=steps' : ''}`) };
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error(`page error (${mode}):`, e.message));
  page.on('console', (m) => process.stderr.write(`  ${m.text()}\n`));
  // The machine may be loaded: a slow load is no failure.
  await page.goto(profiled ? `${url}?profile=steps` : url, { timeout: 0 });
  const results = await page.evaluate(([m, n]) => window.runSceneBench(m, n), [mode, frames]);
  await page.close();
  return { results };
}

// The captures in a 1920 × 1080 view of the same scene at fit-all.
async function captureRun() {
  if (webkit) return inWebkit(`mode=captures${unheld ? '&unheld=1' : ''}`);
  const page = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
  page.on('console', (m) => process.stderr.write(`  ${m.text()}\n`));
  // The machine may be loaded: a slow load is no failure.
  await page.goto(url, { timeout: 0 });
  await page.evaluate(() => window.runSceneBench('manager', 1, true));
  const captures = await page.evaluate((u) => window.runCaptureBench(u), unheld);
  await page.close();
  return captures;
}

const collected = { manager: [], bare: [], merged: [] };
for (let r = 0; r < (capturesOnly ? 0 : runs); r++) {
  // Alternating, so load from the other engineers on the machine falls on all alike.
  for (const mode of sideOrder(['manager', 'bare', 'merged'], r)) {
    collected[mode].push(await once(mode));
    process.stderr.write(`run ${r + 1} ${mode} done\n`);
  }
}
const captureRuns = [];
for (let r = 0; r < (framesOnly ? 0 : runs); r++) captureRuns.push(await captureRun());
await browser?.close();
server.close();

const fmt = (v) => v.toFixed(2);
const mmm = (values) => spread(values, 2);
if (!capturesOnly) {
console.log(`\n${webkit ? 'WebKitGTK' : 'Chromium'} frame figures, ${runs} runs of ${frames} frames per pose, min / median / max of each run's value (ms)`);
console.log(`canvas: manager ${[...new Set(collected.manager.map((o) => o.results[0].canvas))].join(', ')}, bare ${[...new Set(collected.bare.map((o) => o.results[0].canvas))].join(', ')}`);
console.log('| pose | measure | manager | bare three.js | ratio (medians) |');
console.log('|---|---|---|---|---|');
for (const [i, pose] of collected.manager[0].results.map((r, i) => [i, r.pose])) {
  for (const key of ['medianMs', 'p95Ms', 'mainThreadMs', 'drawCalls']) {
    const m = collected.manager.map((o) => o.results[i][key]);
    const b = collected.bare.map((o) => o.results[i][key]);
    console.log(`| ${pose} | ${key} | ${mmm(m)} | ${mmm(b)} | ${(median(m) / median(b)).toFixed(2)} |`);
  }
}
if (stepsProfile) {
  console.log('\nThe manager\'s frame steps, ms per frame, each run (the draw step holds the render)');
  for (const [i, pose] of collected.manager[0].results.map((r, i) => [i, r.pose])) {
    const names = Object.keys(collected.manager[0].results[i].steps ?? {});
    for (const name of names) console.log(`| ${pose} | ${name} | ${collected.manager.map((o) => o.results[i].steps[name].toFixed(2)).join(' / ')} |`);
  }
}
console.log('\nFit-all: chunk meshes against one merged draw of the same triangles (ms)');
for (const key of ['medianMs', 'p95Ms', 'mainThreadMs', 'drawCalls']) {
  const m = collected.manager.map((o) => o.results[0][key]);
  const g = collected.merged.map((o) => o.results[0][key]);
  console.log(`| ${key} | manager ${mmm(m)} | merged ${mmm(g)} |`);
}
}
if (!framesOnly) console.log(`\nCaptures at ${webkit ? '800 × 600 (the viewer window)' : '1920 × 1080'} (ms, every timing of every run)`);
for (const [ours, bare] of framesOnly ? [] : [['fullFrame', 'bareFullFrame'], ['thumbnail', 'bareThumbnail']]) {
  const o = captureRuns.flatMap((x) => x[ours]);
  const b = captureRuns.flatMap((x) => x[bare]);
  console.log(`| ${ours} | ${mmm(o)} | bare ${mmm(b)} | ratio ${(median(o) / median(b)).toFixed(2)} |`);
}
