// Page-thread script time per frame while the site list over 12,000 items (10,000 in 200 folders
// two levels deep, every section open) scrolls 30 px a frame for 600 frames in Chromium, against a
// bare windowed list of the same rows (plain absolutely placed elements, the same bisection and
// overscan) on the same page build. Each run loads the page afresh with its side; the script time
// is Chromium's own count (CDP Performance.getMetrics, ScriptDuration) over the frames alone.
// Run: node bench/site/scroll.bench.mjs   (--runs N)
import path from 'node:path';
import { launchChromium, servePageBench, UNTHROTTLED } from '../lib/pageBench.mjs';
import { runBench } from '../lib/bench.mjs';

const FRAMES = 600;
const entry = path.resolve(import.meta.dirname, 'scrollPage.ts');
const { url, server } = await servePageBench('site-scroll', `<!doctype html><meta charset="utf-8"><body><script type="module" src="${entry}"></script></body>`);
const browser = await launchChromium(UNTHROTTLED);

async function run(side) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(`${url}#${side}`);
    await page.waitForFunction(() => window.__ready === true && document.querySelectorAll('.panel-body [style*="top"]').length > 10);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const script = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
    const before = await script();
    await page.evaluate((frames) => window.__scroll(frames), FRAMES);
    return ((await script()) - before) * 1000 / FRAMES;
  } finally {
    await page.close();
  }
}

try {
  await runBench({
    bench: 'site scroll',
    runs: 7,
    figures: [
      {
        figure: '12k items, 600 frames of 30 px',
        unit: 'ms/frame',
        baseline: 'bare windowed list',
        warmup: 1,
        sides: [
          { name: 'SiteTree', run: () => run('tree') },
          { name: 'bare windowed list', run: () => run('bare') },
        ],
      },
    ],
  });
} finally {
  await browser.close();
  server.close();
}
