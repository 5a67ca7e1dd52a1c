// 5,000 measurements moved into a folder and the move undone through the site list's controller,
// the real host in serve mode with Chromium. Page-thread time from the handler's call to the
// committed list that shows it, against handing SiteTree the same final filing directly (the rows'
// rebuild alone) in the same page; and the CPU time of the host and the page's renderer from the
// move's call until the writes of the move and its undo settle, against fileSiteItems alone on the
// same refs (into the folder, then out of it). Sides alternate; each side mounts its list afresh.
// Run: node bench/site/move.bench.mjs   (--runs N)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchChromiumServer } from '../../tools/harness/chromium.mjs';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { runBench } from '../lib/bench.mjs';
import { processesCpuMs } from '../lib/processCpu.mjs';

const root = resolve(import.meta.dirname, '../..');
const COUNT = 5_000;
const PREFIX = '/__bench__/move/';

/** Chromium's renderer processes under the browser process `pid`. */
function renderers(pid) {
  const children = (p) => {
    try {
      return execFileSync('pgrep', ['-P', String(p)]).toString().trim().split('\n').map(Number);
    } catch {
      return [];
    }
  };
  const out = [];
  const walk = (p) => {
    for (const child of children(p)) {
      try {
        if (readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('--type=renderer')) out.push(child);
      } catch {}
      walk(child);
    }
  };
  walk(pid);
  return out;
}

const host = await startHost();
const built = await buildLibrary({ entry: join(root, 'bench/site/moveEntry.ts'), fileName: 'move.js', base: PREFIX, worker: true });
const files = new Map([...built.files].map(([name, text]) => [`${PREFIX}${name}`, text]));
const chromium = await launchChromiumServer();
try {
  const context = await chromium.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.route(`**${PREFIX}**`, (route) => {
    const body = files.get(new URL(route.request().url()).pathname);
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
  });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(await host.urls.main);
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(async (path) => {
    window.__move = await import(path);
  }, `${PREFIX}move.js`);
  const project = await page.evaluate(async (count) => {
    const m = window.__move;
    const id = (await m.createProject('Move bench', '')).id;
    window.__folder = await m.createSiteFolder(id, 'Bench', null, { family: 'site' });
    window.__refs = Array.from({ length: count }, (_, i) => ({ kind: 'measurement', id: `m${i}` }));
    return id;
  }, COUNT);
  const cpuNow = () => processesCpuMs([host.process.pid, ...renderers(chromium.pid)]);

  // One side's list mounted and, for the controller, its folders loaded: a move into a folder it
  // does not know yet is skipped, and no commit would ever show it.
  const mount = (which) =>
    page.evaluate(
      async ({ which, project, count }) => {
        const m = window.__move;
        const b = window.__bench;
        b.controller = undefined;
        b.setFiling = undefined;
        window.__unmount = m.mount(which, project, count, [window.__folder]);
        const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
        const known = () => b.controller?.folders().some((f) => f.id === window.__folder.id);
        while (which === 'controller' ? !known() || b.controller.pendingWrites > 0 : !b.setFiling) await frame();
        await frame();
      },
      { which, project, count: COUNT },
    );
  // The move then its undo, each from the call to the commit that shows it; the controller's
  // writes settled before the next step and at the end.
  const act = (which) =>
    page.evaluate(async (which) => {
      const m = window.__move;
      const b = window.__bench;
      const folder = window.__folder;
      const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      const filedIn = () => b.controller.filing().get('measurement:m0') === folder.id;
      const moved = m.nextCommit(which === 'controller' ? filedIn : () => true);
      const t0 = performance.now();
      if (which === 'controller') b.controller.onItemsMove(window.__refs, folder.id);
      else b.setFiling(new Map(window.__refs.map((r) => [`measurement:${r.id}`, folder.id])));
      const move = (await moved) - t0;
      if (which === 'controller') await b.controller.settled();
      await frame();
      const undone = m.nextCommit(which === 'controller' ? () => !filedIn() : () => true);
      const t1 = performance.now();
      if (which === 'controller') b.controller.onSiteUndo();
      else b.setFiling(new Map());
      const undo = (await undone) - t1;
      if (which === 'controller') await b.controller.settled();
      return { move, undo };
    }, which);
  const unmount = () => page.evaluate(() => window.__unmount());
  const side = async (which, cpu = false) => {
    await mount(which);
    const before = cpu ? cpuNow() : 0;
    const times = await act(which);
    const spent = cpu ? cpuNow() - before : 0;
    await unmount();
    return { ...times, cpu: spent };
  };
  const controllerCpu = async () => (await side('controller', true)).cpu;
  const alone = async () => {
    const start = cpuNow();
    await page.evaluate(async (project) => {
      const m = window.__move;
      await m.fileSiteItems(project, window.__refs, window.__folder.id);
      await m.fileSiteItems(project, window.__refs, null);
    }, project);
    return cpuNow() - start;
  };

  await runBench({
    bench: 'site move',
    runs: 7,
    figures: [
      {
        figure: `${COUNT.toLocaleString('en-US')} measurements moved into a folder, call to committed list (goal within 1.2x)`,
        baseline: 'SiteTree handed the final filing',
        warmup: 1,
        sides: [
          { name: 'site controller', run: async () => (await side('controller')).move },
          { name: 'SiteTree handed the final filing', run: async () => (await side('direct')).move },
        ],
      },
      {
        figure: `the move undone, call to committed list (goal within 1.2x)`,
        baseline: 'SiteTree handed the final filing',
        warmup: 1,
        sides: [
          { name: 'site controller', run: async () => (await side('controller')).undo },
          { name: 'SiteTree handed the final filing', run: async () => (await side('direct')).undo },
        ],
      },
      {
        figure: 'host + renderer CPU, move and undo until the writes settle (goal within 1.1x)',
        baseline: 'fileSiteItems alone',
        warmup: 1,
        sides: [
          { name: 'site controller', run: controllerCpu },
          { name: 'fileSiteItems alone', run: alone },
        ],
      },
    ],
  });
} finally {
  await chromium.close();
  await host.stop();
}
