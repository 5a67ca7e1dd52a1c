// What the vehicle traces share: the bench page opened for profiling, the categories traced, one
// traced stretch of frames, and its busy time per thread.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SWIFTSHADER, UNTHROTTLED, launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';

/** The vehicle bench page in Chromium, ready for `profileVehicles`, with a CDP session on it. */
export async function openVehiclePage(name) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const { url, server } = await servePageBench(name, scenePageHtml(path.join(here, 'vehicles_page.ts')), { resources: true });
  const browser = await launchChromium([...SWIFTSHADER, ...UNTHROTTLED]);
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(url, { timeout: 180_000 });
  await page.waitForFunction(() => typeof window.profileVehicles === 'object');
  const cdp = await page.context().newCDPSession(page);
  const close = async () => {
    await browser.close();
    server.close();
  };
  return { page, cdp, close };
}
export const CATEGORIES = ['gpu', 'viz', 'cc', 'toplevel', 'benchmark', 'blink', 'disabled-by-default-gpu.service'];

/** Runs `frames` (a promise of the page's block) under a CDP trace; its events and its result. */
export async function traced(cdp, frames) {
  const events = [];
  const onData = ({ value }) => events.push(...value);
  cdp.on('Tracing.dataCollected', onData);
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES, recordMode: 'recordAsMuchAsPossible' }, transferMode: 'ReportEvents' });
  const times = await frames();
  await cdp.send('Tracing.end');
  await done;
  cdp.off('Tracing.dataCollected', onData);
  return { events, times };
}

/** Busy time per thread (the union of its complete events) and time by event name on the GPU thread, per frame. */
export function summarise(events, times, frames) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const spans = new Map();
  const byName = new Map();
  let first = Infinity;
  let last = -Infinity;
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur) continue;
    const thread = names.get(`${e.pid}:${e.tid}`) ?? `${e.tid}`;
    (spans.get(thread) ?? spans.set(thread, []).get(thread)).push([e.ts, e.ts + e.dur]);
    first = Math.min(first, e.ts);
    last = Math.max(last, e.ts + e.dur);
    const short = { CrGpuMain: 'gpu', VizCompositorThread: 'viz', CrRendererMain: 'main', Compositor: 'cc' }[thread];
    if (short) {
      const key = `${short} ${e.name}`;
      byName.set(key, (byName.get(key) ?? 0) + e.dur);
    }
  }
  const busy = {};
  for (const [thread, list] of spans) {
    list.sort((a, b) => a[0] - b[0]);
    let total = 0;
    let end = -Infinity;
    for (const [s, t] of list) {
      if (t <= end) continue;
      total += t - Math.max(s, end);
      end = t;
    }
    busy[thread] = total / 1000 / frames;
  }
  const named = Object.fromEntries([...byName].map(([k, v]) => [k, v / 1000 / frames]));
  return { busy, named, intervalMs: times.intervalMs, workMs: times.workMs, calls: times.calls, windowMs: (last - first) / 1000 };
}

