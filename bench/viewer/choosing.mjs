// Choosing a terrain in the real viewer: from the click on its site row to the first frame with
// its properties panel drawn, against a click that mounts the terrain style panel alone, in the
// same page, for a terrain of the same size. Both are real clicks through the browser's input,
// so both start at the same point of the page's frame, and both end at the presentation of the
// first frame painted after the click (the browser's own event timing). Between two choices the
// inspector is closed again and the page left two frames to settle. The two alternate, the
// order swapping each run.
import { fmt, openSeeded, stats, withSeededPage } from './selectionBench.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('a click that mounts the terrain style panel alone, in the same page');

const SIDE = Number(process.env.TERRAIN_SIDE ?? 1000);
const RUNS = benchRuns(process.env.CHOOSE_RUNS, 9);

await withSeededPage(SIDE, async ({ page, address, load }) => {
  await openSeeded(page, address);
  await page.getByRole('button', { name: /^Site \(\d+\) — show$/ }).click();
  await load();
  // The same terrain, rebuilt once in this page, for the panel mounted alone by a button of its own.
  await page.evaluate(async () => {
    const b = window.__bench;
    const [row] = await b.dbSelectDatasets((await b.dbSelectProjects())[0].id);
    const request = await b.datasetImportRequest(row);
    const result = await b.runImportWorker(request).result;
    const layer = { id: row.id, mesh: result.mesh, metadata: result.metadata, style: b.defaultTerrainStyle(result.mesh) };
    const button = document.createElement('button');
    button.id = 'panneau-seul';
    button.textContent = 'Style panel alone';
    button.style.cssText = 'position:fixed;left:360px;bottom:120px;z-index:100';
    let shown = null;
    button.addEventListener('click', () => {
      const box = document.createElement('div');
      box.className = 'panneau-seul';
      box.style.cssText = 'position:fixed;right:12px;top:52px;width:320px;z-index:60;background:var(--panel-bg)';
      document.body.append(box);
      const root = b.createRoot(box);
      b.flushSync(() => root.render(b.createElement(b.TerrainStylePanel, { layer, onStyleChange: () => {} })));
      shown = { root, box };
    });
    document.body.append(button);
    window.__unmountAlone = () => {
      shown?.root.unmount();
      shown?.box.remove();
      shown = null;
    };

    const frames = (n) => new Promise((done) => {
      const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    });
    window.__settle = () => frames(2);
    // Armed before a click: resolves with the time to the panel in the document and to the
    // presentation of the first frame after the click, both from the click's own time stamp.
    window.__armClick = (selector) => {
      window.__measured = new Promise((done) => {
        let clicked = null;
        let committed = null;
        document.addEventListener('click', (event) => (clicked = event.timeStamp), { capture: true, once: true });
        const seen = new MutationObserver(() => {
          if (clicked === null || !document.querySelector(selector)) return;
          seen.disconnect();
          committed = performance.now() - clicked;
        });
        seen.observe(document.body, { childList: true, subtree: true });
        new PerformanceObserver((list, observer) => {
          const entry = list.getEntries().find((e) => e.name === 'click' && clicked !== null && Math.abs(e.startTime - clicked) < 1);
          if (!entry) return;
          observer.disconnect();
          done({ committed, drawn: entry.duration });
        }).observe({ type: 'event', durationThreshold: 16 });
      });
    };
  });
  const row = page.locator('.site-terrain');
  const alone = page.locator('#panneau-seul');
  const inspector = page.getByRole('complementary', { name: 'Inspector' });

  async function measure(target, selector) {
    await page.evaluate((s) => window.__armClick(s), selector);
    await target.click();
    const result = await page.evaluate(() => window.__measured);
    if (result.committed === null || result.committed > result.drawn) throw new Error(`the panel was not in the document before its frame: ${JSON.stringify(result)}`);
    return result;
  }

  async function throughViewer() {
    if (await inspector.locator('.terrain-style').count()) await inspector.getByRole('button', { name: 'Close properties' }).click();
    await page.evaluate(() => window.__settle());
    return measure(row, '.inspecteur .terrain-style');
  }

  async function panelAlone() {
    await page.evaluate(() => window.__settle());
    const result = await measure(alone, '.panneau-seul .terrain-style');
    await page.evaluate(() => window.__unmountAlone());
    return result;
  }

  // One of each first, not counted: the first mount of either pays for styles and glyphs.
  await throughViewer();
  await panelAlone();
  const viewer = [];
  const panel = [];
  for (let run = 0; run < RUNS; run++) {
    for (const which of sideOrder(['viewer', 'alone'], run)) {
      if (which === 'viewer') viewer.push(await throughViewer());
      else panel.push(await panelAlone());
    }
  }
  const v = stats(viewer.map((r) => r.drawn));
  const p = stats(panel.map((r) => r.drawn));
  const vc = stats(viewer.map((r) => r.committed));
  const pc = stats(panel.map((r) => r.committed));
  console.log(`terrain ${SIDE} x ${SIDE}; ${RUNS} runs each, alternating; min / median / max, ms`);
  console.log(`click on the row to the first frame with the properties drawn: ${fmt(v, 1)} (in the document after ${fmt(vc, 1)})`);
  console.log(`click mounting the style panel alone to its first frame:      ${fmt(p, 1)} (in the document after ${fmt(pc, 1)})`);
  console.log(`ratio of the medians: ${(v.median / p.median).toFixed(2)} to the frame, ${(vc.median / pc.median).toFixed(2)} to the document (goal at most 1.3)`);
});
