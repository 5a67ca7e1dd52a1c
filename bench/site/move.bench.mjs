// 5,000 measurements moved into a folder and the move undone from the site list's controller,
// through the real host in serve mode with Chromium. Page-thread time from the handler's call to
// the committed list, against handing SiteTree the same final filing directly (the rows' rebuild
// alone) in the same page; and the CPU time of the host and the page's renderer until the writes
// settle, against fileSiteItems and unfileSiteItems alone on the same refs. Sides alternate.
// Run: node bench/site/move.bench.mjs   (MOVE_RUNS=5 by default)
import { join, resolve } from 'node:path';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { launchChromium } from '../lib/pageBench.mjs';
import { processesCpuMs } from '../lib/processCpu.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { median } from '../lib/stats.mjs';

const root = resolve(import.meta.dirname, '../..');
const RUNS = Number(process.env.MOVE_RUNS ?? process.env.BENCH_RUNS ?? 5);
const COUNT = 5_000;
const MODULE_PATH = '/__bench__/move.js';

const host = await startHost();
const built = await buildLibrary({ entry: join(root, 'bench/site/moveEntry.ts'), fileName: 'move.js' });
const browser = await launchChromium(['--no-first-run']);
const stats = (xs) => `min ${Math.min(...xs).toFixed(1)} / median ${median(xs).toFixed(1)} / max ${Math.max(...xs).toFixed(1)} ms`;
try {
  const page = await browser.newPage();
  const cdp = await page.context().browser().newBrowserCDPSession();
  const rendererCpu = async () =>
    (await cdp.send('SystemInfo.getProcessInfo')).processInfo.filter((p) => p.type === 'renderer').reduce((s, p) => s + p.cpuTime * 1000, 0);
  await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: built.code }));
  await page.goto(await host.urls.main, { waitUntil: 'load' });
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(async (path) => {
    window.__move = await import(path);
  }, MODULE_PATH);
  const project = await page.evaluate(async () => {
    const m = window.__move;
    const id = (await m.createProject('Move bench', '')).id;
    window.__folder = await m.createSiteFolder(id, 'Bench', null, { family: 'site' });
    window.__refs = Array.from({ length: 5000 }, (_, i) => ({ kind: 'measurement', id: `m${i}` }));
    return id;
  });

  // One side's move then undo: each from the call to the commit that shows it.
  const pageSide = (side) =>
    page.evaluate(
      async ({ side, project, count }) => {
        const m = window.__move;
        const b = window.__bench;
        const folder = window.__folder;
        const unmount = m.mount(side, project, count, [folder]);
        const committed = (test) => new Promise((done) => ((b.committed = test), (b.done = done)));
        const settle = () => new Promise((done) => setTimeout(done, 50));
        await settle();
        if (side === 'controller') await b.controller.settled();
        const filedIn = () => b.controller.filing().get('measurement:m0') === folder.id;
        const moved = side === 'controller' ? committed(filedIn) : committed(() => true);
        const t0 = performance.now();
        if (side === 'controller') b.controller.onItemsMove(window.__refs, folder.id);
        else b.setFiling(new Map(window.__refs.map((r) => [`measurement:${r.id}`, folder.id])));
        const move = (await moved) - t0;
        if (side === 'controller') await b.controller.settled();
        await settle();
        const undone = side === 'controller' ? committed(() => !filedIn()) : committed(() => true);
        const t1 = performance.now();
        if (side === 'controller') b.controller.onSiteUndo();
        else b.setFiling(new Map());
        const undo = (await undone) - t1;
        if (side === 'controller') await b.controller.settled();
        unmount();
        return { move, undo };
      },
      { side, project, count: COUNT },
    );
  // The writes alone, as a move and its undo make them.
  const writesAlone = () =>
    page.evaluate(async (project) => {
      const m = window.__move;
      await m.fileSiteItems(project, window.__refs, window.__folder.id);
      await m.applySitePlacements(project, window.__refs.map((ref) => ({ ref, folderId: null })));
    }, project);
  const cpu = async (work) => {
    const [h0, r0] = [processesCpuMs([host.process.pid]), await rendererCpu()];
    await work();
    return processesCpuMs([host.process.pid]) + (await rendererCpu()) - h0 - r0;
  };

  const f = { move: { controller: [], direct: [] }, undo: { controller: [], direct: [] }, cpu: { controller: [], alone: [] } };
  await pageSide('direct');
  for (let run = 0; run < RUNS; run += 1) {
    const order = run % 2 === 0 ? ['controller', 'direct'] : ['direct', 'controller'];
    for (const side of order) {
      let times;
      const spent = await cpu(async () => (times = await pageSide(side)));
      f.move[side].push(times.move);
      f.undo[side].push(times.undo);
      if (side === 'controller') f.cpu.controller.push(spent);
      else f.cpu.alone.push(await cpu(writesAlone));
    }
  }
  for (const what of ['move', 'undo']) {
    console.log(`${what} ${COUNT} measurements, call to committed list (page thread):`);
    console.log(`  controller      ${stats(f[what].controller)}`);
    console.log(`  SiteTree direct ${stats(f[what].direct)}`);
    console.log(`  ratio of medians: ${(median(f[what].controller) / median(f[what].direct)).toFixed(2)} (goal ≤ 1.2)`);
  }
  console.log('host + renderer CPU, move and undo until the writes settle (rendering included):');
  console.log(`  controller                       ${stats(f.cpu.controller)}`);
  console.log(`  fileSiteItems + unfiling alone   ${stats(f.cpu.alone)}`);
  console.log(`  ratio of medians: ${(median(f.cpu.controller) / median(f.cpu.alone)).toFixed(2)} (goal ≤ 1.1)`);
} finally {
  await browser.close();
  await host.stop();
}
