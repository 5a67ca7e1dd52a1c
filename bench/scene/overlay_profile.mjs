// Where a frame's main-thread time goes with one overlay feature on: a CPU
// profile of 60 frames (after 20 settling frames) of the overlay figures' page,
// its functions ranked by self time. Not minified, so the names are the code's.
// Run: taskset -c 0-3 node bench/scene/overlay_profile.mjs none,ghosts,measurements [frames=60]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same page with no overlay feature on ("none"), profiled the same way');

const here = path.dirname(fileURLToPath(import.meta.url));
const features = (process.argv[2] ?? 'ghosts').split(',');
const frames = Number(process.argv[3] ?? 60);

const { url, server } = await servePageBench('overlay-profile', scenePageHtml(path.join(here, 'overlays_page.ts')), { resources: true, vite: { build: { minify: false } } });
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
page.on('pageerror', (e) => console.error('page error:', e.message));
await page.goto(url);
const cdp = await page.context().newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
// TRACE=1 also records a trace with the GPU categories and ranks the GPU process's slices.
const trace = process.env.TRACE === '1';
for (const feature of features) {
  // The feature on and settled: shaders compiled, buffers uploaded.
  await page.evaluate((f) => window.profileOverlay.on(f), feature);
  if (trace) await browser.startTracing(page, { categories: ['gpu', 'gpu.service', 'viz', 'disabled-by-default-gpu.service', 'disabled-by-default-gpu.decoder'] });
  await cdp.send('Profiler.start');
  const times = await page.evaluate((n) => window.profileOverlay.frames(n), frames);
  const { profile } = await cdp.send('Profiler.stop');
  const events = trace ? JSON.parse((await browser.stopTracing()).toString()).traceEvents : null;
  await page.evaluate((f) => window.profileOverlay.off(f), feature);
  report(feature, times, profile);
  if (events) reportGpu(events, frames);
}
await browser.close();
server.close();

function report(feature, times, profile) {
  const total = profile.samples.length;
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  for (const id of profile.samples) {
    const { functionName, url, lineNumber } = byId.get(id).callFrame;
    const key = `${functionName || '(anonymous)'} ${path.basename(url)}:${lineNumber + 1}`;
    self.set(key, (self.get(key) ?? 0) + 1);
  }
  console.log(`${feature}: frame interval ${times.intervalMs.toFixed(1)} ms, main thread ${times.workMs.toFixed(1)} ms, ${times.calls} draw calls (medians), own steps ${times.ownMs.toFixed(2)} ms (mean); self time over ${total} samples:`);
  for (const [key, n] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 30)) console.log(`${((100 * n) / total).toFixed(1).padStart(5)}%  ${key}`);
  // Who calls the named leaves (CALLERS=applyMatrix4,…): their samples by the four frames above them.
  const leaves = (process.env.CALLERS ?? '').split(',').filter(Boolean);
  if (leaves.length > 0) {
    const up = new Map();
    for (const n of profile.nodes) for (const c of n.children ?? []) up.set(c, n.id);
    const chains = new Map();
    for (const id of profile.samples) {
      if (!leaves.includes(byId.get(id).callFrame.functionName)) continue;
      const chain = [];
      for (let at = id, k = 0; at !== undefined && k < 5; at = up.get(at), k++) {
        const f = byId.get(at).callFrame;
        chain.push(`${f.functionName || '(anonymous)'}:${f.lineNumber + 1}`);
      }
      const key = chain.join(' < ');
      chains.set(key, (chains.get(key) ?? 0) + 1);
    }
    console.log('callers:');
    for (const [key, n] of [...chains].sort((a, b) => b[1] - a[1]).slice(0, 12)) console.log(`${((100 * n) / total).toFixed(1).padStart(5)}%  ${key}`);
  }
  // Inclusive time of the named functions (INCLUSIVE=run,layout,…): each sample counts once per function on its stack.
  const names = (process.env.INCLUSIVE ?? '').split(',').filter(Boolean);
  if (names.length === 0) return;
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const inclusive = new Map();
  for (const id of profile.samples) {
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const name = byId.get(at).callFrame.functionName;
      if (names.includes(name) && !seen.has(name)) {
        seen.add(name);
        inclusive.set(name, (inclusive.get(name) ?? 0) + 1);
      }
    }
  }
  console.log('inclusive:');
  for (const name of names) console.log(`${((100 * (inclusive.get(name) ?? 0)) / total).toFixed(1).padStart(5)}%  ${name}`);
}

/** Time of the GPU process's slices by name, per frame (nested slices count in their parents too). */
function reportGpu(events, frames) {
  const gpu = new Set(events.filter((e) => e.ph === 'M' && e.name === 'process_name' && e.args.name === 'GPU Process').map((e) => e.pid));
  const total = new Map();
  const open = new Map();
  for (const e of events) {
    if (!gpu.has(e.pid)) continue;
    if (e.ph === 'X') total.set(e.name, (total.get(e.name) ?? 0) + (e.dur ?? 0));
    else if (e.ph === 'B') open.set(`${e.tid} ${e.name}`, e.ts);
    else if (e.ph === 'E' && open.has(`${e.tid} ${e.name}`)) {
      total.set(e.name, (total.get(e.name) ?? 0) + e.ts - open.get(`${e.tid} ${e.name}`));
      open.delete(`${e.tid} ${e.name}`);
    }
  }
  console.log('GPU process, ms a frame:');
  for (const [name, us] of [...total].sort((a, b) => b[1] - a[1]).slice(0, 15)) console.log(`${(us / 1000 / frames).toFixed(3).padStart(8)}  ${name}`);
}
