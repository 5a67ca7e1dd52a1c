// Terrain layer figures in Chromium (SwiftShader, frame rate unthrottled) on the 4000 × 4000
// seamount grid (3,969 chunks), tiled once per page by the real tiler:
//   frames  the frame figure through addLayer at three poses against bare three.js drawing the
//           same levels, with the terrain material and with a plain MeshStandardMaterial;
//   sweep   the zoom from fit-all to 300 m at one pose a frame, through the manager against bare
//           three.js building the same levels the stock way (computeVertexNormals);
//   memory  heap (after a collection), GPU buffer bytes and the RSS of the renderer and GPU
//           processes at each step of a layer's life, against the terrain's own bytes; then 20
//           openings and closings.
//   compile the warm-up's compile walk with the layer in the scene, the whole scene against one
//           object per program.
// One page a run, the sides alternating inside it. Prints min / median / max of the runs.
//   profile where a frame's main-thread time goes at one pose, both sides (runs unused):
//           profile 1 frames terrain|standIn poseIndex|sweep
//   split   a chunk rebuild's steps (attributes, normals, box, sphere), the layer's against the stock
//           build, at each level: split [rounds=3]
//   trace   a Chromium trace (gpu, v8, blink, viz) of the zoom's settling and first 40 frames, each
//           side: the longest frames and what each process's threads did in them.
// Run: taskset -c 10 node bench/scene/terrain_layer_figures.mjs frames|sweep|memory|compile [runs=3] [frames] [--webkit]
// --webkit: the same page in WebKitGTK under the harness's display (800 × 600), one view per side or memory run.
// --steps (sweep): the main-thread time of each of the manager's frame steps too.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromiumServer } from '../../tools/harness/chromium.mjs';
import { benchRuns } from '../lib/args.mjs';
import { stopWebkitDisplay, webkitDisplay, webkitView } from '../lib/webkitView.mjs';
import { SWIFTSHADER, UNTHROTTLED, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { peakRss } from '../terrain/ceiling_page.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { median } from '../lib/stats.mjs';
import { spread } from '../lib/report.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webkit = process.argv.includes('--webkit');
const stepsProfile = process.argv.includes('--steps');
// --look=terrain|standIn (frames): one material only, for a quicker side-by-side.
const looksOnly = process.argv.find((a) => a.startsWith('--look='))?.slice('--look='.length);
// --synced (sweep): every frame of both sides waits for its GPU work, so an interval holds the frame's whole cost.
const synced = process.argv.includes('--synced');
// --without=sea,ruler (frames and sweep, a closer look only): the manager's sea volume or depth ruler undrawn.
const without = process.argv.find((a) => a.startsWith('--without='))?.slice('--without='.length);
const [what = 'frames', runsArg = '3', framesArg] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const runs = benchRuns(runsArg, 3);
// A short look (BENCH_RUNS) sweeps over 30 frames.
const frames = Number(framesArg ?? (what === 'sweep' && !process.env.BENCH_RUNS ? 300 : 30));

// Profiles read the functions' own names.
const { dir, url, server } = await servePageBench('terrain-layer-bench', scenePageHtml(path.join(here, 'terrain_layer_page.ts')), {
  vite: what === 'profile' ? { build: { minify: false } } : {},
});
// Precise heap readings: a fall between two frames tells a collection.
const chromiumServer = webkit ? null : await launchChromiumServer({ args: [...SWIFTSHADER, ...UNTHROTTLED, '--enable-precise-memory-info'] });
const browserPid = chromiumServer?.pid;
const browser = chromiumServer?.browser ?? null;

// --webkit: each side in its own WebKitGTK view under the harness's display (800 × 600), the page running from its address.
const inWebkit = webkit ? webkitView(dir, url) : null;

const mmm = (v, digits = 1) => spread(v, digits);
const mb = (b) => b / 2 ** 20;

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  const warnings = [];
  page.on('pageerror', (e) => console.error('page error:', e.message));
  page.on('console', (m) => {
    if (/too many active webgl contexts/i.test(m.text())) warnings.push(m.text());
    if (m.type() === 'error' || m.text().startsWith('tiled')) process.stderr.write(`  ${m.text()}\n`);
  });
  const query = new URLSearchParams({ ...(stepsProfile ? { profile: 'steps' } : {}), ...(synced ? { synced: '1' } : {}), ...(without ? { without } : {}) }).toString();
  await page.goto(query ? `${url}?${query}` : url);
  await page.evaluate(() => window.terrainMemory.tile());
  return { page, warnings };
}

async function framesFigure() {
  const sides = [
    ['manager', 'terrain'],
    ['bare', 'terrain'],
    ['manager', 'standIn'],
    ['bare', 'standIn'],
  ].filter(([, look]) => !looksOnly || looksOnly === look);
  const got = Object.fromEntries(sides.map(([s, l]) => [`${s} ${l}`, []]));
  for (let r = 0; r < runs; r++) {
    const { page } = webkit ? {} : await openPage();
    for (const [side, look] of sideOrder(sides, r)) {
      got[`${side} ${look}`].push(
        webkit
          ? await inWebkit(`figure=frames&side=${side}&look=${look}&frames=${frames}${without ? `&without=${without}` : ''}`)
          : await page.evaluate(([s, l, n]) => window.terrainFrames(s, l, n), [side, look, frames]),
      );
      process.stderr.write(`run ${r + 1} ${side} ${look} done\n`);
    }
    await page?.close();
  }
  console.log(`\nFrames through addLayer, ${runs} runs of ${frames} frames a pose, 1280 × 720; min / median / max of the runs, ms`);
  console.log('| material | pose | measure | manager | bare three.js | ratio (medians) |');
  console.log('|---|---|---|---|---|---|');
  for (const look of ['terrain', 'standIn']) {
    if (looksOnly && looksOnly !== look) continue;
    const m = got[`manager ${look}`];
    const b = got[`bare ${look}`];
    m[0].forEach((pose, i) => {
      for (const key of ['medianMs', 'p95Ms', 'mainThreadMs', 'drawCalls']) {
        const mv = m.map((x) => x[i][key]);
        const bv = b.map((x) => x[i][key]);
        console.log(`| ${look} | ${pose.pose} | ${key} | ${mmm(mv)} | ${mmm(bv)} | ${(median(mv) / median(bv)).toFixed(2)} |`);
      }
      const differ = m[0][i].levels.filter((l, k) => l !== b[0][i].levels[k]).length;
      if (look === 'terrain') console.log(`|  | ${pose.pose} | chunks whose level differs between the sides | ${differ} | | |`);
    });
  }
}

async function sweepFigure() {
  const got = { manager: [], bare: [] };
  for (let r = 0; r < runs; r++) {
    const { page } = webkit ? {} : await openPage();
    for (const side of sideOrder(['manager', 'bare'], r)) {
      got[side].push(
        webkit
          ? await inWebkit(`figure=sweep&side=${side}&frames=${frames}${stepsProfile ? '&profile=steps' : ''}${synced ? '&synced=1' : ''}${without ? `&without=${without}` : ''}`)
          : await page.evaluate(([s, n]) => window.terrainSweep(s, n), [side, frames]),
      );
      process.stderr.write(`run ${r + 1} ${side} done\n`);
    }
    await page?.close();
  }
  console.log(`\nZoom from fit-all to 300 m, ${frames} frames, ${runs} runs, from a settled fit-all with the GPU idle${synced ? ', every frame waiting for its GPU work' : ''}; min / median / max of the runs, ms`);
  console.log('| measure | manager (layer rebuild) | bare three.js (stock rebuild) | ratio (medians) |');
  console.log('|---|---|---|---|');
  for (const key of ['rebuilt', 'intervalMedianMs', 'intervalMaxMs', 'workMedianMs', 'workMaxMs', 'workSumMs', 'spikeMax', 'spikeP99', 'intervalSpikeMax', 'intervalSpikeP99', 'passMaxMs', 'passSumMs', 'switchingSpikeMedian', 'switchingSpikeMax', 'switchingFrames', 'switchingIntervalMaxMs', 'switchingIntervalSpikeMax', 'programsBuilt']) {
    const mv = got.manager.map((x) => x[key]);
    const bv = got.bare.map((x) => x[key]);
    console.log(`| ${key} | ${mmm(mv)} | ${mmm(bv)} | ${(median(mv) / median(bv)).toFixed(2)} |`);
  }
  if (stepsProfile) {
    console.log('\nThe manager\'s frame steps during the zoom, ms a frame, each run (the draw step holds the render)');
    for (const name of Object.keys(got.manager[0].steps)) console.log(`| ${name} | ${got.manager.map((x) => x.steps[name].toFixed(2)).join(' / ')} |`);
  }
  for (const side of ['manager', 'bare']) {
    console.log(`${side}: longest frame interval / median ${mmm(got[side].map((x) => x.intervalMaxMs / x.intervalMedianMs), 2)}`);
    console.log(`${side}: longest interval of a frame that switched chunks / median ${mmm(got[side].map((x) => x.switchingIntervalMaxMs / x.intervalMedianMs), 2)}`);
  }
  // What the longest passes held: their time against the chunks they switched.
  for (const side of ['manager', 'bare']) {
    const longest = got[side].map((x) =>
      x.passes
        .map((ms, i) => [ms, x.swapsByFrame[i]])
        .sort((a, b) => b[0] - a[0])
        .slice(0, 3)
        .map(([ms, n]) => `${ms.toFixed(2)} ms / ${n}`)
        .join(', '),
    );
    console.log(`${side}: longest passes (ms / chunks switched), each run: ${longest.join('; ')}`);
  }
  for (const side of ['manager', 'bare']) got[side].forEach((x, r) => attributeLongFrames(side, r, x));
  // SWEEP_FRAMES=file: every frame's work and interval of every run, for a closer look.
  if (process.env.SWEEP_FRAMES) writeFileSync(process.env.SWEEP_FRAMES, JSON.stringify(got));
}

/**
 * Every frame whose interval passes 1.6× the run's median, and what its interval held: the frame's
 * own work (of it the level pass), its wait for the GPU, the rest outside the frame callback (of it
 * the ray-tree slices), the bytes it handed to the GPU and the heap a collection freed in it.
 */
function attributeLongFrames(side, run, x) {
  const s = x.samples;
  const med = x.intervalMedianMs;
  const kb = (b) => (b / 1024).toFixed(0);
  const rows = [];
  for (let i = 0; i + 1 < s.length; i++) {
    const interval = s[i + 1].start - s[i].start;
    if (interval < 1.6 * med) continue;
    const f = s[i];
    const next = s[i + 1];
    const outside = interval - f.work - f.syncMs;
    const freedInWork = Math.max(0, f.heapStart - f.heapEnd);
    const freedAfter = Math.max(0, f.heapEnd - next.heapStart);
    rows.push(
      `    frame ${i}: ${interval.toFixed(0)} ms (${(interval / med).toFixed(2)}×): work ${f.work.toFixed(1)} (pass ${f.pass.toFixed(2)}, ${f.swaps} switched, ${f.calls} calls), GPU wait ${f.syncMs.toFixed(1)}, outside ${outside.toFixed(1)} (trees ${next.treeMsBefore.toFixed(1)} in ${next.treeSlicesBefore} slices); uploaded ${kb(f.uploaded)} KB; heap freed ${(freedInWork / 2 ** 20).toFixed(1)} MB in the frame, ${(freedAfter / 2 ** 20).toFixed(1)} MB after`,
    );
  }
  const q = (key) => median(s.map(key)).toFixed(1);
  console.log(`${side} run ${run + 1}: median interval ${med.toFixed(0)} ms (work ${q((f) => f.work)}, GPU wait ${q((f) => f.syncMs)}); ${rows.length} frames above 1.6×`);
  for (const r of rows) console.log(r);
}

async function memoryFigure() {
  const rows = [];
  for (let r = 0; r < runs; r++) {
    const { page, warnings } = await openPage();
    const cdp = await page.context().newCDPSession(page);
    const heap = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      await cdp.send('HeapProfiler.collectGarbage');
      const u = await cdp.send('Runtime.getHeapUsage');
      return u.usedSize + (u.backingStorageSize ?? 0);
    };
    const rss = () => ({ renderer: peakRss(browserPid, '--type=renderer'), gpu: peakRss(browserPid, '--type=gpu-process') });
    const { meshBytes } = await page.evaluate(() => window.terrainMemory.tile());
    const step = async (name) => {
      const out = await page.evaluate((n) => window.terrainMemory[n](), name);
      return { ...out, heap: await heap(), rss: rss() };
    };
    const before = { heap: await heap(), rss: rss() };
    const fresh = await step('fresh');
    const fit = await step('fitAll');
    const zoom = await step('zoom');
    const removed = await step('remove');
    const closed = await step('close');
    const refs = await page.evaluate(() => window.terrainMemory.refsCleared());
    const cycles = [];
    for (let c = 0; c < 20; c++) {
      await page.evaluate(() => window.terrainMemory.cycle());
      cycles.push(await heap());
    }
    rows.push({ meshBytes, before, fresh, fit, zoom, removed, closed, refs, cycles, warnings: warnings.length });
    await page.close();
    process.stderr.write(`run ${r + 1} done\n`);
  }
  const m = rows[0].meshBytes;
  console.log(`\nMemory of the layer, ${runs} runs; the terrain's own bytes ${mb(m).toFixed(0)} MB; min / median / max of the runs`);
  console.log('| step | heap added, MB | GPU buffers, MB | share of the terrain | renderer RSS, MB | GPU process RSS, MB | renderer.info |');
  console.log('|---|---|---|---|---|---|---|');
  for (const name of ['fresh', 'fit', 'zoom', 'removed', 'closed']) {
    const heapAdded = rows.map((x) => mb(x[name].heap - x.fresh.heap));
    const gpu = rows.map((x) => mb(x[name].gpuBytes - x.fresh.gpuBytes));
    const share = rows.map((x) => (x[name].heap - x.fresh.heap + x[name].gpuBytes - x.fresh.gpuBytes) / x.meshBytes);
    const info = JSON.stringify(rows[0][name].info ?? '');
    console.log(
      `| ${name} | ${mmm(heapAdded)} | ${mmm(gpu)} | ${mmm(share, 3)} | ${mmm(rows.map((x) => mb(x[name].rss.renderer)))} | ${mmm(rows.map((x) => mb(x[name].rss.gpu)))} | ${info} |`,
    );
  }
  console.log(`drawn after removing the layer: ${rows[0].removed.drawn.join(', ') || 'nothing'}`);
  console.log(`trees still queued at fit-all / after the zoom: ${rows.map((x) => `${x.fit.pendingTrees}/${x.zoom.pendingTrees}`).join(', ')}`);
  console.log(`WeakRefs cleared after closing (manager, chunk mesh): ${rows.map((x) => `${x.refs.manager}/${x.refs.chunk}`).join(', ')}`);
  console.log(`heap after closing against before the scene, MB: ${mmm(rows.map((x) => mb(x.closed.heap - x.before.heap)))}`);
  console.log(`20 openings: heap after the last against after the first, MB: ${mmm(rows.map((x) => mb(x.cycles.at(-1) - x.cycles[0])))}`);
  console.log(`20 openings: largest heap over the first, MB: ${mmm(rows.map((x) => mb(Math.max(...x.cycles) - x.cycles[0])))}`);
  console.log(`too-many-contexts warnings: ${rows.map((x) => x.warnings).join(', ')}`);
}

// The viewer's extension that lets the page collect its garbage (window.benchCollect).
function collectExtension() {
  const out = path.join(dir, 'extensions');
  mkdirSync(out, { recursive: true });
  const flags = spawnSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-web-extension-4.1', 'javascriptcoregtk-4.1'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
  const cc = spawnSync('g++', ['-O1', '-shared', '-fPIC', '-o', path.join(out, 'libterrain_collect.so'), path.join(here, 'terrain_webkit_collect.cpp'), ...flags], { encoding: 'utf8' });
  if (cc.status !== 0) throw new Error(`Building the collection extension failed: ${cc.stderr}`);
  return out;
}

// The memory steps in WebKitGTK: the page walks them itself and says each, and the RSS of its web
// process (and of a GPU process, if any) is read at each line, after a collection the viewer's
// extension runs; WebKitGTK gives no heap reading.
async function webkitMemoryRun(extensions) {
  const child = spawn(path.join(dir, 'webkit_page'), [`${url}?figure=memory`, ...(extensions ? [extensions] : [])], {
    stdio: ['ignore', 'pipe', 'ignore'],
    env: { ...process.env, DISPLAY: await webkitDisplay() },
  });
  const steps = {};
  let end = null;
  let text = '';
  child.stdout.on('data', (d) => {
    text += d;
    for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n')) {
      const line = text.slice(0, i);
      text = text.slice(i + 1);
      const step = /^step (\S+) (.*)$/.exec(line);
      if (step) steps[step[1]] = { ...JSON.parse(step[2]), rss: { renderer: peakRss(child.pid, 'WebKitWebProcess'), gpu: peakRss(child.pid, 'WebKitGPUProcess') } };
      if (line.startsWith('end')) end = JSON.parse(line.slice(4));
    }
  });
  await new Promise((resolve) => child.on('exit', resolve));
  if (!end || end.error) throw new Error(`WebKitGTK memory: ${end?.error ?? 'no answer'}`);
  return { ...end, steps };
}

async function webkitMemoryFigure() {
  const rows = [];
  // --uncollected: RSS read with the page's garbage left to the engine's own collector.
  const extensions = process.argv.includes('--uncollected') ? null : collectExtension();
  for (let r = 0; r < runs; r++) {
    rows.push(await webkitMemoryRun(extensions));
    process.stderr.write(`run ${r + 1} done\n`);
  }
  const m = rows[0].meshBytes;
  const collected = rows.every((x) => Object.values(x.steps).every((st) => st.collected));
  console.log(`\nMemory of the layer in WebKitGTK, ${runs} runs; the terrain's own bytes ${mb(m).toFixed(0)} MB; RSS read ${collected ? 'after a full collection' : 'with garbage not collected'}; min / median / max of the runs`);
  console.log('| step | web process RSS added, MB | GPU buffers, MB | RSS added over the terrain | GPU process RSS, MB | renderer.info |');
  console.log('|---|---|---|---|---|---|');
  for (const name of ['fresh', 'fit', 'zoom', 'removed', 'closed']) {
    const added = rows.map((x) => x.steps[name].rss.renderer - x.steps.fresh.rss.renderer);
    console.log(
      `| ${name} | ${mmm(added.map(mb))} | ${mmm(rows.map((x) => mb(x.steps[name].gpuBytes - x.steps.fresh.gpuBytes)))} | ${mmm(added.map((a, i) => a / rows[i].meshBytes), 3)} | ${mmm(rows.map((x) => mb(x.steps[name].rss.gpu)))} | ${JSON.stringify(rows[0].steps[name].info ?? '')} |`,
    );
  }
  console.log(`drawn after removing the layer: ${rows[0].steps.removed.drawn.join(', ') || 'nothing'}`);
  console.log(`WeakRefs cleared after closing${collected ? '' : ', without a forced collection'} (manager, chunk mesh): ${rows.map((x) => `${x.refsCleared.manager}/${x.refsCleared.chunk}`).join(', ')}`);
  console.log(`RSS after closing against before the scene, MB: ${mmm(rows.map((x) => mb(x.steps.closed.rss.renderer - x.steps.before.rss.renderer)))}`);
  const cycles = rows.map((x) => Array.from({ length: 20 }, (_, c) => x.steps[`cycle${c}`].rss.renderer));
  console.log(`20 openings: RSS after the last against after the first, MB: ${mmm(cycles.map((c) => mb(c.at(-1) - c[0])))}`);
  console.log(`20 openings: largest RSS over the first, MB: ${mmm(cycles.map((c) => mb(Math.max(...c) - c[0])))}`);
  console.log(`20 openings: RSS after each, MB (first run): ${cycles[0].map((v) => mb(v).toFixed(0)).join(' ')}`);
}

// The warm-up's compile walk with the layer in the scene: the whole scene against one object per program.
// A chunk rebuild's steps, the layer's against the stock build, µs a chunk at each level.
async function splitFigure() {
  const { page } = await openPage();
  const rows = await page.evaluate((n) => window.terrainRebuildSplit(n), runs);
  await page.close();
  console.log(`\nA chunk rebuild step by step, µs a chunk, ${runs} rounds over a spread sample of chunks; min / median / max of the rounds`);
  console.log('| level | triangles | step | layer | stock | ratio (medians) |');
  console.log('|---|---|---|---|---|---|');
  for (const row of rows) {
    for (const step of [...Object.keys(row.rounds[0].layer), 'total']) {
      const of = (side) => row.rounds.map((r) => (step === 'total' ? Object.values(r[side]).reduce((a, b) => a + b, 0) : r[side][step]));
      console.log(`| ${row.level} | ${row.triangles.toFixed(0)} | ${step} | ${mmm(of('layer'))} | ${mmm(of('stock'))} | ${(median(of('layer')) / median(of('stock'))).toFixed(2)} |`);
    }
  }
}

async function compileFigure() {
  const { page } = await openPage();
  const { whole, one } = await page.evaluate((n) => window.terrainCompile(n), runs);
  await page.close();
  console.log(`\nThe warm-up's compile walk, programs built, ${runs} rounds alternating; ms a walk, min / median / max`);
  console.log(`whole scene ${mmm(whole, 2)}; one object per program ${mmm(one, 2)}; ratio (medians) ${(median(one) / median(whole)).toFixed(3)}`);
}

// Where a frame's main-thread time goes at one pose, by function (self time), both sides.
async function profileFigure() {
  const [look = 'terrain', poseArg = '0'] = process.argv.slice(5);
  const { page } = await openPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const zoom = poseArg === 'sweep';
  for (const side of ['manager', 'bare']) {
    if (!zoom) await page.evaluate(([s, l, p]) => window.terrainHold.holdPose(s, l, p), [side, look, Number(poseArg)]);
    await cdp.send('Profiler.start');
    await cdp.send('HeapProfiler.startSampling', { samplingInterval: 1024, includeObjectsCollectedByMajorGC: true, includeObjectsCollectedByMinorGC: true });
    const started = Date.now();
    // The whole zoom, its start-up included; else the frames of a settled pose.
    if (zoom) await page.evaluate(([s, n]) => window.terrainSweep(s, n), [side, frames]);
    else await page.evaluate((n) => window.terrainHold.drawHeld(n), frames);
    const wall = Date.now() - started;
    const { profile } = await cdp.send('Profiler.stop');
    const { profile: allocations } = await cdp.send('HeapProfiler.stopSampling');
    if (!zoom) await page.evaluate(() => window.terrainHold.releasePose());
    const self = new Map();
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    profile.samples.forEach((id, i) => {
      const f = byId.get(id).callFrame;
      const key = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber}`;
      self.set(key, (self.get(key) ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000);
    });
    const busy = [...self].filter(([k]) => !k.startsWith('(idle)') && !k.startsWith('(program)')).reduce((a, [, v]) => a + v, 0);
    console.log(`\n${side}, ${look}, pose ${poseArg}: ${frames} frames in ${wall} ms; busy ${(busy / frames).toFixed(1)} ms a frame; self time a frame:`);
    for (const [k, v] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 18)) console.log(`  ${(v / frames).toFixed(2).padStart(7)} ms  ${k}`);
    // Bytes allocated a frame by the function that allocated them, with its caller.
    const bytes = new Map();
    const walk = (node, caller) => {
      const f = node.callFrame;
      const name = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber}`;
      const key = `${name} <- ${caller}`;
      if (node.selfSize > 0) bytes.set(key, (bytes.get(key) ?? 0) + node.selfSize);
      for (const child of node.children) walk(child, name);
    };
    walk(allocations.head, '');
    const allocated = [...bytes.values()].reduce((a, b) => a + b, 0);
    console.log(`  allocated about ${(allocated / frames / 1024).toFixed(0)} KB a frame (sampled); most by:`);
    for (const [k, v] of [...bytes].sort((a, b) => b[1] - a[1]).slice(0, 12)) console.log(`  ${(v / frames / 1024).toFixed(1).padStart(7)} KB  ${k}`);
  }
  await page.close();
}

// TRACE_FRAMES=n: the zoom's first n frames traced (40 unless told); TRACE_SIDES=manager: one side only.
const traceFrames = Number(process.env.TRACE_FRAMES ?? 40);
const traceSides = process.env.TRACE_SIDES?.split(',') ?? ['manager', 'bare'];
const TRACE_CATEGORIES = ['gpu', 'gpu.service', 'v8', 'disabled-by-default-v8.gc', 'blink', 'blink.user_timing', 'viz', 'devtools.timeline'];

// From the settled fit-all (the trace starts there) through the zoom's first 40 frames.
async function traceOne(side) {
  const { page } = await openPage();
  const cdp = await browser.newBrowserCDPSession();
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await page.exposeFunction('benchTraceStart', () =>
    cdp.send('Tracing.start', { transferMode: 'ReturnAsStream', traceConfig: { includedCategories: TRACE_CATEGORIES, recordMode: 'recordContinuously' } }),
  );
  const { programsBuilt } = await page.evaluate(
    ([s, n, stop]) => window.terrainSweep(s, n, { stopAfter: stop, beforeTimed: () => window.benchTraceStart() }).then((x) => ({ programsBuilt: x.programsBuilt })),
    [side, frames, traceFrames],
  );
  await cdp.send('Tracing.end');
  const { stream } = await done;
  let text = '';
  for (;;) {
    const chunk = await cdp.send('IO.read', { handle: stream, size: 1 << 22 });
    text += chunk.base64Encoded ? Buffer.from(chunk.data, 'base64').toString() : chunk.data;
    if (chunk.eof) break;
  }
  await cdp.send('IO.close', { handle: stream });
  await page.close();
  if (process.env.TRACE_FILE) writeFileSync(`${process.env.TRACE_FILE}.${side}.json`, text);
  return { ...JSON.parse(text), programsBuilt };
}

// What each thread did between two instants: per (process, thread, event), the time inside.
function threadsBetween(events, names, from, to) {
  const open = new Map();
  const sums = new Map();
  const add = (e, start, end) => {
    const d = Math.min(end, to) - Math.max(start, from);
    if (d <= 0) return;
    const key = `${names.get(e.pid) ?? e.pid} / ${names.get(`${e.pid}:${e.tid}`) ?? e.tid} / ${e.name}`;
    sums.set(key, (sums.get(key) ?? 0) + d);
  };
  for (const e of events) {
    if (e.ph === 'X' && e.dur) add(e, e.ts, e.ts + e.dur);
    else if (e.ph === 'B') open.set(`${e.pid}:${e.tid}:${e.name}`, e.ts);
    else if (e.ph === 'E') {
      const k = `${e.pid}:${e.tid}:${e.name}`;
      if (open.has(k)) add(e, open.get(k), e.ts);
      open.delete(k);
    }
  }
  return [...sums].sort((a, b) => b[1] - a[1]);
}

async function traceFigure() {
  for (const side of traceSides) {
    const { traceEvents: events, programsBuilt } = await traceOne(side);
    const names = new Map();
    for (const e of events) {
      if (e.ph !== 'M') continue;
      if (e.name === 'process_name') names.set(e.pid, e.args.name);
      if (e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
    }
    const marks = events
      .filter((e) => /^zoom pose \d+$/.test(e.name) && e.ph !== 'M')
      .map((e) => ({ i: Number(e.name.slice(10)), ts: e.ts }))
      .sort((a, b) => a.i - b.i)
      .filter((m, k, all) => k === 0 || m.i !== all[k - 1].i);
    const gaps = marks.slice(1).map((m, k) => ({ i: marks[k].i, from: marks[k].ts, to: m.ts, ms: (m.ts - marks[k].ts) / 1000 }));
    console.log(`\n${side}: ${events.length} trace events; programs built in the ${traceFrames} frames ${programsBuilt}; pose to pose, ms: ${gaps.map((g) => g.ms.toFixed(0)).join(' ')}`);
    const first = events.filter((e) => e.ts > 0).reduce((a, e) => Math.min(a, e.ts), Infinity);
    const windows = [
      { label: 'trace start to pose 0', from: first, to: marks[0].ts },
      ...[...gaps].sort((a, b) => b.ms - a.ms).slice(0, 3).map((g) => ({ label: `pose ${g.i} to ${g.i + 1} (${g.ms.toFixed(0)} ms)`, from: g.from, to: g.to })),
    ];
    for (const w of windows) {
      console.log(`  ${w.label}, ${((w.to - w.from) / 1000).toFixed(0)} ms; time inside each event, ms:`);
      for (const [k, v] of threadsBetween(events, names, w.from, w.to).slice(0, 22)) console.log(`    ${(v / 1000).toFixed(1).padStart(9)}  ${k}`);
    }
  }
}

await { split: splitFigure, trace: traceFigure, frames: framesFigure, sweep: sweepFigure, compile: compileFigure, memory: webkit ? webkitMemoryFigure : memoryFigure, profile: profileFigure }[what]();
await chromiumServer?.close();
server.close();
await stopWebkitDisplay();
