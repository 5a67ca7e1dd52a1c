// The whole trip of a large source in Chromium through the real host: picked in the import
// wizard, posted to the import worker, stored by the project service, read back as an opening
// does (in a fresh page, as at an opening) and rebuilt by the worker; the renderer's peak memory
// over the import and over the opening, at growing sizes
// until a stage fails. The wizard's byte caps are lifted for this measurement only (the node
// cap stays, so rasters stay within 25 M nodes).
// Run: node bench/terrain/wizard_trip.mjs [text:<MB> | f32:<side> | f64:<side> ...]
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHost } from '../../tools/harness/host.mjs';
import { buildPage } from '../../tools/harness/libraryBuild.mjs';
import { peakRss } from './ceiling_page.mjs';
import { makeTripSource } from './trip_sources.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('none (the renderer\'s peak memory at growing sizes stands alone)');

const here = import.meta.dirname;
const root = path.resolve(here, '../..');
const cases = process.argv.slice(2);
// A short look (BENCH_RUNS) takes the smallest case only.
if (cases.length === 0) cases.push(...(process.env.BENCH_RUNS ? ['text:128'] : ['text:128', 'text:256', 'text:384', 'text:512', 'f32:4000', 'f32:5000', 'f64:5000']));

const dir = mkdtempSync(path.join(os.tmpdir(), 'velmora-wizard-trip-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));

const fixtureDir = path.join(dir, 'fixture');
const base = '/__wizard/';
await buildPage({
  root: path.join(root, 'web'),
  outDir: fixtureDir,
  base,
  input: path.join(root, 'web/terrain/fixture/wizardFixture.html'),
  alias: [{ find: /^(\.\.?\/)+importSizeCaps$/, replacement: path.join(here, 'uncapped_import_caps.ts') }],
});
const tileWorker = readdirSync(path.join(fixtureDir, 'assets')).find((f) => f.startsWith('tileBand.worker-'));
// Routing never sees the workers a worker starts: each import worker gets its tile workers' script.
const tileWorkerShim = `{const source=${JSON.stringify(readFileSync(path.join(fixtureDir, 'assets', tileWorker), 'utf8'))};const Base=self.Worker;self.Worker=class extends Base{constructor(url,options){super(String(url).includes('tileBand.worker')?URL.createObjectURL(new Blob([source],{type:'text/javascript'})):url,options);}};}\n`;

const host = await startHost();
const main = host.urls.main;
const bridgeElement = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(await (await fetch(main)).text())[0];
const origin = new URL(main).origin;
process.on('exit', () => host.process.kill('SIGTERM'));
const browser = await launchChromium();

async function openFixture() {
  const context = await browser.newContext();
  await context.grantPermissions(['local-network-access']);
  const page = await context.newPage();
  const state = { crashed: false };
  page.on('crash', () => (state.crashed = true));
  const serve = (route) => {
    const name = new URL(route.request().url()).pathname.slice(base.length);
    const body = readFileSync(path.join(fixtureDir, name));
    if (name.endsWith('.html')) return route.fulfill({ status: 200, contentType: 'text/html', body: body.toString('utf8').replace(/<head>/i, `<head>${bridgeElement}`) });
    const type = name.endsWith('.css') ? 'text/css' : name.endsWith('.woff2') ? 'font/woff2' : 'text/javascript';
    if (!/Import\.worker-[\w-]+\.js$/.test(name)) return route.fulfill({ status: 200, contentType: type, body });
    // Routing hands the browser's request bodies to this process, and the store posts the whole
    // source: once the import worker is served, nothing else needs routing.
    return route.fulfill({ status: 200, contentType: type, body: tileWorkerShim + body.toString('utf8') }).then(() => Promise.all([context.unrouteAll(), page.unrouteAll()]));
  };
  await context.route(`${origin}${base}**`, serve);
  await page.route(`${origin}${base}**`, serve);
  // The main page first: its address carries the token that admits the page's bridge.
  await page.goto(main, { waitUntil: 'load' });
  await page.goto(`${origin}${base}terrain/fixture/wizardFixture.html`);
  await page.waitForFunction(() => window.__wizard !== undefined);
  return { context, page, state };
}

// Runs `stage` in a fresh fixture page while sampling the renderer's resident memory.
async function measured(stage) {
  const { context, page, state } = await openFixture();
  const before = peakRss(process.pid, '--type=renderer');
  let peak = before;
  const sampler = setInterval(() => (peak = Math.max(peak, peakRss(process.pid, '--type=renderer'))), 100);
  const started = performance.now();
  let outcome;
  try {
    outcome = await stage(page);
  } catch (error) {
    outcome = `failed: ${state.crashed ? 'the page crashed' : String(error.message ?? error).split('\n')[0]}`;
  }
  clearInterval(sampler);
  await context.close().catch(() => {});
  const mib = (b) => `${(b / 2 ** 20).toFixed(0)} MiB`;
  return { outcome, text: `${outcome} in ${((performance.now() - started) / 1000).toFixed(1)} s, renderer peak ${mib(peak)} (${mib(before)} before)` };
}

async function trip(asked) {
  const file = makeTripSource(asked, dir);
  const bytes = statSync(file).size;
  let stored = null;
  const imported = await measured(async (page) => {
    await page.locator('.coq-depot-cadre input[type=file]').setInputFiles(file);
    const importButton = page.getByRole('button', { name: 'Import', exact: true });
    await page.waitForFunction(() => [...document.querySelectorAll('button')].some((b) => b.textContent === 'Import' && !b.disabled), null, { timeout: 120_000 });
    await importButton.click();
    const done = page.getByText('is in the site.');
    const failed = page.locator('.coq-erreur, [role=alert]');
    await Promise.race([done.waitFor({ timeout: 900_000 }), failed.first().waitFor({ timeout: 900_000 })]);
    if (!(await done.isVisible())) throw new Error(await failed.first().innerText());
    const [row] = await page.evaluate(() => window.__wizard.datasets());
    stored = { id: row.id, projectId: await page.evaluate(() => window.__wizard.projectId) };
    return 'stored';
  });
  console.log(`${asked} (${(bytes / 1e6).toFixed(0)} MB) import: ${imported.text}`);
  rmSync(file, { force: true });
  if (!stored) return false;
  const reopened = await measured(async (page) => {
    const answer = await page.evaluate(({ id, projectId }) => window.__wizard.reopen(id, true, projectId), stored);
    if (!answer.startsWith('rebuilt')) throw new Error(answer);
    return answer;
  });
  console.log(`${asked} (${(bytes / 1e6).toFixed(0)} MB) opening: ${reopened.text}`);
  return !reopened.outcome.startsWith('failed');
}

let textFailed = false;
for (const asked of cases) {
  if (asked.startsWith('text') && textFailed) continue;
  const ok = await trip(asked);
  if (!ok && asked.startsWith('text')) textFailed = true;
}
await browser.close();
await host.stop();
