// The occlusion glue's cost while the window is resized: main-thread time per frame across a
// 1280 → 1920 → 1280 px sweep, one width a frame, with the site panel and the inspector open and
// the glue watching, against the same frames of the bare scene (no observers, a fixed occlusion).
// Both draw the same terrain through a real scene manager in the real host's main page; the two
// alternate, the order swapping each run. Main-thread time and layouts come from Chromium's own
// counters (TaskDuration, LayoutCount).
import { fmt, stats, withSeededPage } from './selectionBench.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same frames of the bare scene (no observers, a fixed occlusion) in the same page');

const SIDE = Number(process.env.TERRAIN_SIDE ?? 1000);
const RUNS = benchRuns(process.env.OCCLUSION_RUNS, 5);
const STEP = Number(process.env.OCCLUSION_STEP ?? 16);

await withSeededPage(SIDE, async ({ page, context }) => {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => {
    const { metrics: list } = await cdp.send('Performance.getMetrics');
    const get = (name) => list.find((m) => m.name === name).value;
    return { task: get('TaskDuration') * 1000, layouts: get('LayoutCount'), styles: get('RecalcStyleCount') };
  };

  // The viewer's frame: a body holding the site panel, the viewport with the canvas, and the inspector.
  await page.evaluate(async () => {
    const b = window.__bench;
    const body = document.createElement('div');
    body.className = 'app-body';
    body.style.cssText = 'position:fixed;left:0;top:40px;height:760px;width:1280px;z-index:50';
    body.innerHTML =
      '<aside class="panel-left" style="position:absolute;left:12px;top:12px;width:320px;height:420px;background:#222"></aside>' +
      '<main class="viewport" style="position:absolute;inset:0"><div class="viewport-canvas" style="position:absolute;inset:0"></div></main>' +
      '<aside class="inspecteur" style="position:absolute;right:12px;top:12px;width:320px;height:700px;background:#222"></aside>';
    const viewport = body.querySelector('.viewport');
    body.append(body.querySelector('.inspecteur'));
    document.body.append(body);
    const scene = new b.SceneManager(body.querySelector('.viewport-canvas'));
    const t = window.__benchTerrain;
    scene.addLayer('bench', t.mesh, t.origin);
    scene.fitAll();
    await scene.prechauffer();
    window.__sweep = { body, viewport, scene, stop: null };
  });

  async function sweep(mode) {
    await page.evaluate((glue) => {
      const s = window.__sweep;
      s.stop?.();
      s.stop = null;
      s.body.style.width = '1280px';
      if (glue) {
        // The glue's own passes are timed through the observer it makes, and only its.
        const Base = window.ResizeObserver;
        window.ResizeObserver = class extends Base {
          constructor(callback) {
            super((...args) => {
              const started = performance.now();
              callback(...args);
              window.__glueMs += performance.now() - started;
            });
          }
        };
        s.stop = window.__bench.watchOcclusion(s.viewport, s.scene);
        window.ResizeObserver = Base;
      }
      else s.scene.setOcclusion(344, 344, 0);
      return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    }, mode === 'glue');
    const before = await metrics();
    const frames = await page.evaluate(async (step) => {
      const s = window.__sweep;
      window.__glueMs = 0;
      const widths = [];
      for (let w = 1280; w <= 1920; w += step) widths.push(w);
      for (let w = 1920 - step; w >= 1280; w -= step) widths.push(w);
      for (const w of widths) {
        s.body.style.width = `${w}px`;
        await new Promise((done) => requestAnimationFrame(done));
      }
      return widths.length;
    }, STEP);
    const after = await metrics();
    const glueMs = await page.evaluate(() => window.__glueMs);
    return { perFrame: (after.task - before.task) / frames, layouts: (after.layouts - before.layouts) / frames, glue: glueMs / frames };
  }

  const runs = { glue: [], bare: [] };
  const layouts = { glue: [], bare: [] };
  const own = [];
  for (let run = 0; run < RUNS; run++) {
    for (const mode of sideOrder(['glue', 'bare'], run)) {
      const r = await sweep(mode);
      runs[mode].push(r.perFrame);
      layouts[mode].push(r.layouts);
      if (mode === 'glue') own.push(r.glue);
    }
  }
  const glue = stats(runs.glue);
  const bare = stats(runs.bare);
  console.log(`terrain ${SIDE} x ${SIDE}; sweep 1280-1920-1280 px in ${STEP} px frames; ${RUNS} runs each, alternating; min / median / max`);
  console.log(`glue watching, inspector open: ${fmt(glue)} ms main thread per frame, ${fmt(stats(layouts.glue))} layouts per frame`);
  console.log(`bare scene, fixed occlusion:   ${fmt(bare)} ms main thread per frame, ${fmt(stats(layouts.bare))} layouts per frame`);
  console.log(`of which the glue's own passes:  ${fmt(stats(own), 3)} ms per frame`);
  console.log(`ratio of the medians: ${(glue.median / bare.median).toFixed(3)} (goal at most 1.1)`);
});
