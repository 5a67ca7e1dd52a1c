// Reading a six-hour navigation log (a vessel GPS and a subsea USBL fix at 1 Hz; depth, heading,
// pitch, roll and speed at 10 Hz: 1.1 million lines, 67 MB) in Chromium, from the file set on the
// wizard's input to the review shown, against a bare page reading the same file's text and
// splitting it into lines on the page thread. Per run: the longest page-thread task meanwhile
// (long-task observer, which sees tasks of 50 ms and more; 0 when none) and the renderer process's
// CPU time (the wizard's worker runs in it), from the browser's own process list.
// Run: node bench/dives/navlog_read.bench.mjs   (--runs N or BENCH_RUNS=N; 5 by default)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { runBench } from '../lib/bench.mjs';
import { launchChromium, servePageBench } from '../lib/pageBench.mjs';
import { writeNavigationLog } from './navigationLogFile.mjs';

const dir = mkdtempSync(path.join(tmpdir(), 'velmora-navlog-bench-'));
const logFile = path.join(dir, 'six-hours.csv');
const facts = writeNavigationLog(logFile);
const entry = path.resolve(import.meta.dirname, 'navlog_entry.tsx');
const html = `<!doctype html><html><head><meta charset="UTF-8"></head><body><div id="root"></div><input id="bare" type="file" hidden><script type="module" src="${entry}"></script></body></html>`;
const { url, server } = await servePageBench('navlog-read', html, { vite: { oxc: { jsx: { runtime: 'automatic' } } } });
const browser = await launchChromium();

try {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => '__navlog' in window);
  const browserCdp = await browser.newBrowserCDPSession();
  const rendererCpu = async () =>
    new Map((await browserCdp.send('SystemInfo.getProcessInfo')).processInfo.filter((p) => p.type === 'renderer').map((p) => [p.id, p.cpuTime * 1000]));
  const cpuDelta = (before, after) => [...after].reduce((sum, [id, ms]) => sum + (before.has(id) ? ms - before.get(id) : ms), 0);

  const watchLongTasks = () =>
    page.evaluate(() => {
      const w = window;
      w.__longest = 0;
      w.__observer?.disconnect();
      w.__observer = new PerformanceObserver((list) => {
        for (const e of list.getEntries()) w.__longest = Math.max(w.__longest, e.duration);
      });
      w.__observer.observe({ type: 'longtask' });
    });
  const longest = () =>
    page.evaluate(async () => {
      await new Promise((r) => setTimeout(r, 100));
      for (const e of window.__observer.takeRecords()) window.__longest = Math.max(window.__longest, e.duration);
      return window.__longest;
    });

  /** One read by `side`: its longest task and the renderer's CPU time, in ms. */
  async function read(side) {
    if (side === 'wizard') {
      await page.evaluate(() => window.__navlog.mountWizard());
      await page.locator('.coq-depot-cadre input[type=file]').waitFor({ state: 'attached' });
    } else {
      await page.evaluate(() => window.__navlog.unmount());
      await page.evaluate(() => delete document.body.dataset.bareLines);
    }
    await page.waitForTimeout(300);
    await watchLongTasks();
    const before = await rendererCpu();
    if (side === 'wizard') {
      await page.locator('.coq-depot-cadre input[type=file]').setInputFiles(logFile);
      await page.getByRole('textbox', { name: 'Track name' }).waitFor({ timeout: 120_000 });
    } else {
      await page.locator('#bare').setInputFiles(logFile);
      await page.waitForFunction(() => document.body.dataset.bareLines !== undefined, undefined, { timeout: 120_000 });
    }
    const cpu = cpuDelta(before, await rendererCpu());
    const points = side === 'wizard' ? await page.locator('.coq-fait', { hasText: 'Points' }).locator('dd').textContent() : null;
    if (points !== null && points !== facts.positions.toLocaleString('en-US')) throw new Error(`the review shows ${points} points`);
    return { longest: await longest(), cpu };
  }

  // Each run reads once per side and gives both figures.
  const cache = new Map();
  const sample = async (side, run, key) => {
    const id = `${side} ${run}`;
    if (!cache.has(id)) cache.set(id, await read(side));
    return cache.get(id)[key];
  };
  const sides = (key) => [
    { name: 'wizard (worker)', run: (run) => sample('wizard', run, key) },
    { name: 'bare text + split', run: (run) => sample('bare', run, key) },
  ];
  console.log(`${facts.bytes.toLocaleString('en-US')} bytes, ${facts.positions.toLocaleString('en-US')} positions`);
  await runBench({
    bench: 'navigation log read',
    runs: 5,
    figures: [
      { figure: 'renderer CPU', baseline: 'bare text + split', warmup: 1, sides: sides('cpu') },
      { figure: 'longest task', baseline: 'bare text + split', sides: sides('longest') },
    ],
  });
} finally {
  await browser.close();
  server.close();
  rmSync(dir, { recursive: true, force: true });
}
