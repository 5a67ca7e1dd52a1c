// Choosing a terrain in the real viewer: from the click on its site row to the first frame with
// its properties panel drawn, against mounting the terrain style panel alone, in the same page,
// for a terrain of the same size. Between two choices the inspector is closed again. The two
// alternate, the order swapping each run.
import { fmt, openSeeded, stats, withSeededPage } from './selectionBench.mjs';

const SIDE = Number(process.env.TERRAIN_SIDE ?? 1000);
const RUNS = Number(process.env.CHOOSE_RUNS ?? 9);

await withSeededPage(SIDE, async ({ page, address, load }) => {
  await openSeeded(page, address);
  await page.getByRole('button', { name: /^Site \(\d+\) — show$/ }).click();
  await load();
  // The same terrain, rebuilt once in this page, for the panel mounted alone.
  await page.evaluate(async () => {
    const b = window.__bench;
    const [row] = await b.dbSelectDatasets((await b.dbSelectProjects())[0].id);
    const request = await b.datasetImportRequest(row);
    const result = await b.runImportWorker(request).result;
    window.__alone = { id: row.id, mesh: result.mesh, metadata: result.metadata, style: b.defaultTerrainStyle(result.mesh) };
  });
  const row = page.locator('.site-terrain');
  const inspector = page.getByRole('complementary', { name: 'Inspector' });

  async function throughViewer() {
    if (await inspector.locator('.terrain-style').count()) await inspector.getByRole('button', { name: 'Close properties' }).click();
    await page.evaluate(() => {
      window.__chosen = new Promise((done) => {
        let clicked = 0;
        document.addEventListener('click', (event) => (clicked = event.timeStamp), { capture: true, once: true });
        const seen = new MutationObserver(() => {
          if (!document.querySelector('.inspecteur .terrain-style')) return;
          seen.disconnect();
          const committed = performance.now() - clicked;
          requestAnimationFrame(() => setTimeout(() => done({ committed, drawn: performance.now() - clicked })));
        });
        seen.observe(document.querySelector('.inspecteur'), { childList: true, subtree: true });
      });
    });
    await row.click();
    return page.evaluate(() => window.__chosen);
  }

  function alone() {
    return page.evaluate(() => {
      const b = window.__bench;
      const box = document.createElement('div');
      box.style.cssText = 'position:fixed;right:12px;top:52px;width:320px;z-index:60;background:var(--panel-bg)';
      document.body.append(box);
      const started = performance.now();
      const root = b.createRoot(box);
      b.flushSync(() => root.render(b.createElement(b.TerrainStylePanel, { layer: window.__alone, onStyleChange: () => {} })));
      const committed = performance.now() - started;
      return new Promise((done) =>
        requestAnimationFrame(() =>
          setTimeout(() => {
            const drawn = performance.now() - started;
            root.unmount();
            box.remove();
            done({ committed, drawn });
          }),
        ),
      );
    });
  }

  const viewer = [];
  const panel = [];
  for (let run = 0; run < RUNS; run++) {
    for (const which of run % 2 === 0 ? ['viewer', 'alone'] : ['alone', 'viewer']) {
      if (which === 'viewer') viewer.push(await throughViewer());
      else panel.push(await alone());
    }
  }
  const v = stats(viewer.map((r) => r.drawn));
  const p = stats(panel.map((r) => r.drawn));
  const vc = stats(viewer.map((r) => r.committed));
  const pc = stats(panel.map((r) => r.committed));
  console.log(`terrain ${SIDE} x ${SIDE}; ${RUNS} runs each, alternating; min / median / max, ms`);
  console.log(`click on the row to the first frame with the properties drawn: ${fmt(v, 1)} (in the document after ${fmt(vc, 1)})`);
  console.log(`the style panel mounted alone to its first frame:             ${fmt(p, 1)} (in the document after ${fmt(pc, 1)})`);
  console.log(`ratio of the medians: ${(v.median / p.median).toFixed(2)} to the frame, ${(vc.median / pc.median).toFixed(2)} to the document (goal at most 1.3)`);
});
