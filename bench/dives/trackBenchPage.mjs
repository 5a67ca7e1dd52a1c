// What the track benches share: the real host in serve mode with the fleet, dives and data module
// in its page, the database file for seeding, and the two measures of one call.
import { join, resolve } from 'node:path';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { launchChromium } from '../lib/pageBench.mjs';
import { processesCpuMs } from '../lib/processCpu.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { summary } from '../lib/stats.mjs';

const root = resolve(import.meta.dirname, '../..');
const MODULE_PATH = '/__bench__/diveRecording.js';

/** A six-hour track's samples, one a second from `startMs`. */
export function sixHourSamples(startMs, count = 21_600) {
  return Array.from({ length: count }, (_, i) => ({
    timestamp: startMs + i * 1000,
    lat: Number((43.1 + i * 1e-6).toFixed(7)),
    lon: Number((5.9 + i * 1e-6).toFixed(7)),
    depth: 40 + (i % 50) / 10,
    headingDeg: i % 360,
    pitchDeg: null,
    rollDeg: null,
    speedKn: 0.5,
  }));
}

export const stats = summary;
export const fmt = ({ min, median, max }) => `${min.toFixed(1)} / ${median.toFixed(1)} / ${max.toFixed(1)}`;

export async function openTrackBench(name) {
  const host = await startHost();
  const { home, process: child } = host;
  const url = host.urls.main;
  const browser = await launchChromium();
  const code = (await buildLibrary({ entry: join(root, 'e2e/fixtures/diveRecordingEntry.ts'), fileName: 'diveRecording.js', minify: true })).code;
  const page = await browser.newPage();
  await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: code }));
  await page.goto(await url, { waitUntil: 'load' });
  // The home screen runs the schema as it loads.
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(async (path) => { window.__dives = await import(path); }, MODULE_PATH);
  await page.waitForFunction(() => '__dives' in window);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskMs = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value * 1000;

  /** Page task time and host CPU time over `run`, in ms. */
  async function measure(run) {
    await page.waitForTimeout(300);
    const [t0, h0] = [await taskMs(), processesCpuMs([child.pid])];
    await run();
    return { task: (await taskMs()) - t0, host: processesCpuMs([child.pid]) - h0 };
  }

  const close = async () => {
    await browser.close();
    await host.stop();
  };
  return { page, measure, close, databaseFile: appFolders(home).database };
}
