// Page-thread script time per second of the Live ROV panel on the Fly tab while its vehicle
// receives 50 datagrams a second, with Diagnostics open and the NMEA monitor full (200 entries),
// against the same panel with Diagnostics closed. Both sides run the same telemetry source on the
// same feed, so the difference is the monitor's own cost. Each run loads the page afresh with its
// side; the script time is Chromium's own count (CDP Performance.getMetrics, ScriptDuration).
// Run: node bench/fleet/monitor.bench.mjs   (--runs N; MONITOR_SECONDS, 20 by default)
import path from 'node:path';
import { launchChromium, servePageBench } from '../lib/pageBench.mjs';
import { runBench } from '../lib/bench.mjs';

// A short look (BENCH_RUNS) measures 5 s a run.
const SECONDS = Number(process.env.MONITOR_SECONDS ?? (process.env.BENCH_RUNS ? 5 : 20));
const entry = path.resolve(import.meta.dirname, 'monitorPage.ts');
const { url, server } = await servePageBench('fleet-monitor', `<!doctype html><meta charset="utf-8"><body><script type="module" src="${entry}"></script></body>`);
const browser = await launchChromium();

async function run(side) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(url);
    await page.waitForFunction(() => window.__ready === true);
    await page.evaluate((s) => window.__start(s), side);
    if (side === 'monitor') await page.waitForFunction(() => document.querySelectorAll('.rov-moniteur-ligne').length === 200);
    await page.waitForTimeout(1000);
    const script = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
    const before = await script();
    await page.waitForTimeout(SECONDS * 1000);
    return ((await script()) - before) * 1000 / SECONDS;
  } finally {
    await page.close();
  }
}

try {
  await runBench({
    bench: 'NMEA monitor',
    runs: 5,
    figures: [
      {
        figure: `50 datagrams/s, ${SECONDS} s, monitor full`,
        unit: 'ms/s',
        baseline: 'the panel on the Fly tab with Diagnostics closed',
        warmup: 1,
        sides: [
          { name: 'monitor open', run: () => run('monitor') },
          { name: 'the panel on the Fly tab with Diagnostics closed', run: () => run('bare') },
        ],
      },
    ],
  });
} finally {
  await browser.close();
  server.close();
}
