// Start-up in serve mode: exec of the host to the page's first bridge reply in Chromium, against
// Chromium loading the same built page (dist/) from a plain static file server, in the same run.
// Whole-process time, sides alternating.
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { repoRoot, startHost } from '../../tools/harness/host.mjs';
import { serveStatic } from '../../tools/harness/staticServer.mjs';
import { runBench } from '../lib/bench.mjs';

async function timeHost() {
  const start = performance.now();
  const host = await startHost();
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(host.urls.main);
    await page.evaluate(() => window.__VELMORA_IPC__.invoke('plugin:app|version'));
    return performance.now() - start;
  } finally {
    await browser.close();
    await host.stop();
  }
}

async function timeStatic() {
  const start = performance.now();
  const server = await serveStatic(path.join(repoRoot, 'dist'));
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(`${server.url}index.html`);
    await page.evaluate(() => document.readyState);
    return performance.now() - start;
  } finally {
    await browser.close();
    await server.close();
  }
}

await runBench({
  bench: 'start-up, serve',
  runs: 7,
  figures: [{
    figure: 'exec to first bridge reply',
    baseline: 'static server + Chromium',
    warmup: 1,
    sides: [
      { name: 'velmora3 --serve + Chromium', run: timeHost },
      { name: 'static server + Chromium', run: timeStatic },
    ],
  }],
});
