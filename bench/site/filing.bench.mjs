// Filing 10,000 items (5,000 points, 5,000 measurement refs) into a folder and then deleting that
// folder's tree, each one transaction, through the real host in serve mode with Chromium; against
// the sqlite3 command-line shell running the same statements (recorded from the page's bridge) on
// a copy of the database file taken just before each call, start-up taken off. Alternating, several runs; per call the CPU time of
// the host and the page's renderer, and how long a select issued meanwhile waited.
// Run: node bench/site/filing.bench.mjs   (FILING_RUNS=5 by default)
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { launchChromium } from '../lib/pageBench.mjs';
import { processesCpuMs } from '../lib/processCpu.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { median, shellPasses, sqlText } from '../data/shell_baseline.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the sqlite3 command-line shell running the same statements on a copy of the database file');

const root = resolve(import.meta.dirname, '../..');
const RUNS = Number(process.env.FILING_RUNS ?? 5);
const POINTS = 5_000;
const MEASUREMENTS = 5_000;
const MODULE_PATH = '/__bench__/site.js';

const host = await startHost();
const { home, process: child } = host;
const url = host.urls.main;
const code = (await buildLibrary({ entry: join(root, 'bench/site/filingEntry.ts'), fileName: 'site.js' })).code;
const browser = await launchChromium(['--no-first-run']);
const stats = (xs) => `min ${Math.min(...xs).toFixed(0)} / median ${median(xs).toFixed(0)} / max ${Math.max(...xs).toFixed(0)} ms`;
try {
  const page = await browser.newPage();
  const cdp = await page.context().browser().newBrowserCDPSession();
  const rendererCpu = async () =>
    (await cdp.send('SystemInfo.getProcessInfo')).processInfo.filter((p) => p.type === 'renderer').reduce((s, p) => s + p.cpuTime * 1000, 0);
  await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: code }));
  await page.goto(await url, { waitUntil: 'load' });
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(async (path) => { window.__site = await import(path); }, MODULE_PATH);
  await page.waitForFunction(() => '__site' in window);

  const project = await page.evaluate(async () => (await window.__site.createProject('Filing bench', '')).id);
  const dbFile = appFolders(home).database;
  const poiIds = Array.from({ length: POINTS }, (_, i) => `bench-poi-${i}`);
  // Points seeded by the shell while the page is idle: their inserts are not what is measured.
  const seed = poiIds.map((id, i) =>
    `INSERT INTO pois (id, project_id, name, comment, latitude, longitude, elevation, vertical_mode, vertical_offset, tags, color, visible, created_at, updated_at) VALUES (${sqlText(id)}, ${sqlText(project)}, 'POI ${i}', '', 43, 5, -20, 'terrain', 0, '[]', '#fff', 1, 'now', 'now');`,
  );
  execFileSync('sqlite3', [dbFile], { input: `BEGIN;\n${seed.join('\n')}\nCOMMIT;\n` });

  // The refs and the folder are made ahead and the recorded statements fetched after, so the CPU
  // measured around the call holds the call alone, not moving its arguments into the page.
  await page.evaluate(
    ({ poiIds, measurements }) => {
      window.__refs = [...poiIds.map((id) => ({ kind: 'poi', id })), ...Array.from({ length: measurements }, (_, i) => ({ kind: 'measurement', id: `m-${i}` }))];
    },
    { poiIds, measurements: MEASUREMENTS },
  );
  const prepare = () =>
    page.evaluate(async (project) => {
      const site = window.__site;
      if (!window.__folder) window.__folder = (await site.createSiteFolder(project, 'Bench', null)).id;
    }, project);
  // One page call: its wall time and how long a select issued just after it started waited for
  // the shared connection; the statements it sent are kept in the page.
  const pageCall = (which) =>
    page.evaluate(
      async ({ which, project }) => {
        const site = window.__site;
        const proto = site.Database.prototype;
        const recorded = [];
        const originals = { execute: proto.execute, select: proto.select };
        let recording = true;
        for (const name of ['execute', 'select']) {
          proto[name] = function (query, values = []) {
            if (recording) recorded.push({ query, values });
            return originals[name].call(this, query, values);
          };
        }
        const started = performance.now();
        const work = which === 'file' ? site.fileSiteItems(project, window.__refs, window.__folder) : site.deleteFolderTree(project, window.__folder);
        const db = await site.getDatabase();
        const waitStart = performance.now();
        const waited = db.select('SELECT 1 AS one').then(() => performance.now() - waitStart);
        await work;
        const wallMs = performance.now() - started;
        recording = false;
        const waitMs = await waited;
        if (which === 'delete') window.__folder = undefined;
        Object.assign(proto, originals);
        window.__recorded = recorded.filter((s) => s.query !== 'SELECT 1 AS one');
        return { wallMs, waitMs };
      },
      { which, project },
    );
  const recordedStatements = () => page.evaluate(() => window.__recorded);

  const figures = { file: { page: [], host: [], renderer: [], shell: [], wait: [] }, delete: { page: [], host: [], renderer: [], shell: [], wait: [] } };
  for (let run = 0; run < RUNS; run += 1) {
    for (const which of ['file', 'delete']) {
      // The shell's side runs on a copy taken just before, so it meets the state the page met.
      const before = join(home, `before-${which}.db`);
      rmSync(before, { force: true });
      execFileSync('sqlite3', [dbFile, `.backup ${before}`]);
      await prepare();
      const [h0, r0] = [processesCpuMs([child.pid]), await rendererCpu()];
      const call = await pageCall(which);
      const [h1, r1] = [processesCpuMs([child.pid]), await rendererCpu()];
      call.statements = await recordedStatements();
      const f = figures[which];
      f.page.push(call.wallMs);
      f.host.push(h1 - h0);
      f.renderer.push(r1 - r0);
      f.wait.push(call.waitMs);
      if (call.statements.length === 0) throw new Error('No statement was recorded from the bridge');
      f.shell.push(shellPasses(before, call.statements, home, 1)());
      if (run === 0) console.log(`${which}: ${call.statements.length} statements through the bridge`);
    }
  }
  for (const which of ['file', 'delete']) {
    const f = figures[which];
    console.log(`${which} 10,000 items:`);
    console.log(`  page wall        ${stats(f.page)}`);
    console.log(`  host CPU         ${stats(f.host)}`);
    console.log(`  renderer CPU     ${stats(f.renderer)}`);
    console.log(`  host + renderer  ${stats(f.host.map((h, i) => h + f.renderer[i]))}`);
    console.log(`  sqlite3 shell    ${stats(f.shell)}`);
    console.log(`  a select waited  ${stats(f.wait)}`);
    console.log(`  ratio of medians (host + renderer CPU / shell): ${(median(f.host.map((h, i) => h + f.renderer[i])) / median(f.shell)).toFixed(2)}`);
  }
} finally {
  await browser.close();
  await host.stop();
}
