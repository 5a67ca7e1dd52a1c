// Where a frame's main-thread time goes with and without the 20 vehicles of the vehicle figures:
// a CPU profile of the frames (after 20 settling frames), functions ranked by self time, and the
// share of the renderer's draw and of the vehicle pass. Not minified, so the names are the code's.
// Run: taskset -c 11-12 node bench/scene/vehicle_profile.mjs [frames=80]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same frames without the vehicles, profiled the same way');

const here = path.dirname(fileURLToPath(import.meta.url));
const frames = Number(process.argv[2] ?? 80);

const { url, server } = await servePageBench('vehicle-profile', scenePageHtml(path.join(here, 'vehicles_page.ts')), { resources: true, vite: { build: { minify: false } } });
const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);
const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
page.on('pageerror', (e) => console.error('page error:', e.message));
await page.goto(url);
await page.waitForFunction(() => typeof window.profileVehicles === 'object');
const cdp = await page.context().newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
for (const side of [false, true, false, true]) {
  await page.evaluate((w) => window.profileVehicles.on(w), side);
  await cdp.send('Profiler.start');
  const times = await page.evaluate((n) => window.profileVehicles.frames(n), frames);
  const { profile } = await cdp.send('Profiler.stop');
  await page.evaluate(() => window.profileVehicles.off());
  report(side ? 'with 20 vehicles' : 'without', times, profile);
}
await browser.close();
server.close();

function report(name, times, profile) {
  const total = profile.samples.length;
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const label = (n) => `${n.callFrame.functionName || '(anonymous)'} ${path.basename(n.callFrame.url)}:${n.callFrame.lineNumber + 1}`;
  const self = new Map();
  const inclusive = new Map();
  // Self time of what runs inside the vehicle pass.
  const inPass = new Map();
  for (const id of profile.samples) {
    const key = label(byId.get(id));
    self.set(key, (self.get(key) ?? 0) + 1);
    let passing = false;
    for (let at = id; at !== undefined && !passing; at = parent.get(at)) passing = byId.get(at).callFrame.functionName === 'runPass';
    if (passing) inPass.set(key, (inPass.get(key) ?? 0) + 1);
    // Each function on the sampled stack once.
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const f = byId.get(at).callFrame.functionName;
      if (f && !seen.has(f)) {
        seen.add(f);
        inclusive.set(f, (inclusive.get(f) ?? 0) + 1);
      }
    }
  }
  const pct = (n) => `${((100 * n) / total).toFixed(1).padStart(5)}%`;
  console.log(`\n${name}: frame interval ${times.intervalMs.toFixed(1)} ms, main thread ${times.workMs.toFixed(1)} ms, draw calls ${times.calls} (medians); ${total} samples`);
  for (const f of ['render', 'renderLoop', 'runPass', 'moveLabels', 'renderObject', 'setProgram']) console.log(`  inclusive ${pct(inclusive.get(f) ?? 0)}  ${f}`);
  for (const [key, n] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log(`${pct(n)}  ${key}`);
  if (inPass.size === 0) return;
  console.log('  within the vehicle pass, by self time:');
  for (const [key, n] of [...inPass].sort((a, b) => b[1] - a[1]).slice(0, 20)) console.log(`  ${pct(n)}  ${key}`);
}
