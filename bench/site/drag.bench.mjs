// Page-thread script time per frame while three chosen items of the site list over 12,000 items
// are dragged for 600 frames in Chromium (300 frames down across the list, 300 held in the bottom
// band while it scrolls by itself), against a bare drag of the same press on the same page
// (pointer capture and a pill moved by its transform only, the list's drag switched off). Each
// run loads the page afresh with its side; the script time is Chromium's own count (CDP
// Performance.getMetrics, ScriptDuration) over the frames alone. After each run the pointer rests
// for 60 frames and the style attributes written meanwhile are counted (and, to show the count
// sees them, those written while it moved there).
// Run: node bench/site/drag.bench.mjs   (--runs N)
import path from 'node:path';
import { launchChromium, servePageBench, UNTHROTTLED } from '../lib/pageBench.mjs';
import { runBench } from '../lib/bench.mjs';
import { summary } from '../lib/stats.mjs';

const FRAMES = 600;
const REST = 60;
const entry = path.resolve(import.meta.dirname, 'dragPage.ts');
const { url, server } = await servePageBench('site-drag', `<!doctype html><meta charset="utf-8"><body><script type="module" src="${entry}"></script></body>`);
const browser = await launchChromium(UNTHROTTLED);
const resting = { tree: [], bare: [] };
const moving = { tree: [], bare: [] };

async function run(side, kept) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  try {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(`${url}#${side}`);
    await page.waitForFunction(() => window.__ready === true && document.querySelectorAll('.panel-body [data-cle]').length > 10);
    await page.evaluate(() => window.__press());
    if (side === 'tree') await page.waitForFunction(() => document.body.classList.contains('site-glisse'));
    const script = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
    const before = await script();
    await page.evaluate((frames) => window.__drag(frames), FRAMES);
    const ms = ((await script()) - before) * 1000 / FRAMES;
    const writes = await page.evaluate((frames) => window.__rest(frames), REST);
    if (kept) {
      resting[side].push(writes.resting);
      moving[side].push(writes.moving);
    }
    return ms;
  } finally {
    await page.close();
  }
}

try {
  await runBench({
    bench: 'site drag',
    runs: 7,
    figures: [
      {
        figure: '12k items, 600 frames dragging 3 items, autoscroll included',
        unit: 'ms/frame',
        baseline: 'bare drag (pointer capture, pill transform)',
        warmup: 1,
        sides: [
          { name: 'SiteTree drag', run: (i) => run('tree', i >= 0) },
          { name: 'bare drag (pointer capture, pill transform)', run: (i) => run('bare', i >= 0) },
        ],
      },
    ],
  });
  for (const [what, bySide] of [[`over ${REST} resting frames`, resting], ['while the pointer moved to rest', moving]]) {
    for (const [side, counts] of Object.entries(bySide)) {
      const s = summary(counts);
      console.log(`style writes ${what}, ${side}: min ${s.min} median ${s.median} max ${s.max}`);
    }
  }
} finally {
  await browser.close();
  server.close();
}
