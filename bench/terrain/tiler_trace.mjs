// Where the parallel import's time goes in Chromium: one traced import of the
// seamount grid (after a warm-up one), then per thread of the renderer its busy
// time, garbage collection and the functions with the most samples.
// Run: node bench/terrain/tiler_trace.mjs [size] [--single] [--out=trace.json]
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, servePageBench } from '../lib/pageBench.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('none (a trace of one import; the tiler benches hold the ratios)');

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const n = Number(args.find((a) => !a.startsWith('--')) ?? 4000);
const parallel = !args.includes('--single');
const out = args.find((a) => a.startsWith('--out='))?.slice(6);
const html = `<!doctype html><script type="module" src="${path.join(here, 'parallel_page.ts')}"></script>`;
const { url, server } = await servePageBench('tiler-trace', html, { vite: { worker: { format: 'es' }, build: { minify: false } } });
// gc() lets each run start with the last one's mesh already freed
const browser = await launchChromium(['--js-flags=--expose-gc']);
try {
  const page = await browser.newPage();
  await page.goto(`${url}?n=${n}`);
  await page.waitForFunction(() => window.benchReady === true, null, { timeout: 120_000 });
  await page.evaluate((p) => window.tileOnce(p), parallel);
  const categories = ['devtools.timeline', 'v8', 'v8.execute', 'disabled-by-default-v8.cpu_profiler', 'disabled-by-default-devtools.timeline', 'toplevel'];
  // the warm-up's mesh is freed before the traced run, not swept during it
  await page.evaluate(() => (window.gc(), window.gc()));
  await browser.startTracing(page, { categories });
  const run = await page.evaluate((p) => window.tileOnce(p), parallel);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  if (out) writeFileSync(out, JSON.stringify(trace));
  console.log(`${parallel ? 'parallel' : 'single'}: ${run.seconds.toFixed(2)} s, split ${JSON.stringify(run.split)}`);
  summarise(trace.traceEvents ?? trace);
} finally {
  await browser.close();
  server.close();
}

function summarise(events) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const threads = new Map();
  const of = (key) => {
    if (!threads.has(key)) threads.set(key, { key, gc: new Map(), samples: new Map(), nodes: new Map(), total: 0, idle: 0, time: 0, buckets: [] });
    return threads.get(key);
  };
  const profiles = new Map();
  let origin = Infinity;
  for (const e of events) {
    if (e.ph === 'X' && e.dur && (e.name === 'MinorGC' || e.name === 'MajorGC')) {
      const g = of(`${e.pid}:${e.tid}`).gc;
      const v = g.get(e.name) ?? { count: 0, ms: 0 };
      v.count++;
      v.ms += e.dur / 1000;
      g.set(e.name, v);
    }
    if (e.name === 'Profile') {
      profiles.set(`${e.pid}:${e.id}`, { key: `${e.pid}:${e.tid}`, ts: e.args.data.startTime });
      origin = Math.min(origin, e.args.data.startTime);
    }
  }
  // each sample weighs the time until the next one
  for (const e of events) {
    if (e.name !== 'ProfileChunk') continue;
    const profile = profiles.get(`${e.pid}:${e.id}`);
    if (!profile) continue;
    const t = of(profile.key);
    const data = e.args.data;
    for (const node of data.cpuProfile?.nodes ?? []) t.nodes.set(node.id, node.callFrame);
    const samples = data.cpuProfile?.samples ?? [];
    const deltas = data.timeDeltas ?? [];
    for (let i = 0; i < samples.length; i++) {
      profile.ts += deltas[i] ?? 0;
      const weight = (deltas[i + 1] ?? 0) / 1000;
      const f = t.nodes.get(samples[i]);
      const name = f ? `${f.functionName || '(anon)'} ${path.basename(f.url || '')}` : `#${samples[i]}`;
      t.samples.set(name, (t.samples.get(name) ?? 0) + weight);
      t.time += weight;
      const bucket = Math.floor((profile.ts - origin) / 100_000);
      t.buckets[bucket] ??= 0;
      if (f?.functionName === '(idle)') t.idle += weight;
      else t.buckets[bucket] += weight;
    }
  }
  for (const t of [...threads.values()].sort((a, b) => b.time - b.idle - (a.time - a.idle))) {
    if (t.time - t.idle < 20) continue;
    const gc = [...t.gc].map(([k, v]) => `${k} ${v.count}× ${v.ms.toFixed(0)} ms`).join(', ');
    console.log(`\n${names.get(t.key) ?? t.key}: busy ${(t.time - t.idle).toFixed(0)} of ${t.time.toFixed(0)} ms sampled; ${gc}`);
    console.log(`  busy ms per 100 ms: ${Array.from(t.buckets, (b) => Math.round(b ?? 0)).join(' ')}`);
    const top = [...t.samples].sort((a, b) => b[1] - a[1]).slice(0, 10);
    for (const [name, ms] of top) console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
  }
}
