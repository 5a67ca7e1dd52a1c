// Shared by the selection figures: the real host in serve mode, Debian's Chromium, the page's
// data layer and the bench module served under one prefix, and one seeded project whose
// terrain the viewer opens.
import { join, resolve } from 'node:path';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { summary } from '../lib/stats.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';

const root = resolve(import.meta.dirname, '../..');
export const PREFIX = '/__bench__/selection/';

async function buildModule(entry, name, prefix) {
  const { files } = await buildLibrary({ entry, fileName: name, minify: true, base: prefix, worker: true });
  return new Map([...files].map(([file, text]) => [prefix + file, text]));
}

export const stats = summary;
export const fmt = ({ min, median, max }, digits = 2) => `${min.toFixed(digits)} / ${median.toFixed(digits)} / ${max.toFixed(digits)}`;

/** Starts everything, seeds a project with one `side` × `side` terrain, and hands the page to `body`. */
export async function withSeededPage(side, body) {
  const host = await startHost();
  const url = host.urls.main;
  const files = new Map([
    ...(await buildModule(join(root, 'e2e/fixtures/projectTerrainsEntry.ts'), 'data.js', `${PREFIX}data/`)),
    ...(await buildModule(join(import.meta.dirname, 'selection_entry.ts'), 'bench.js', `${PREFIX}bench/`)),
  ]);
  const browser = await launchChromium({ args: ['--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    // The import worker starts its tile workers from blobs, which routing never sees.
    const tileWorker = [...files.entries()].find(([name]) => name.includes('tileBand.worker'))?.[1];
    const shim = tileWorker === undefined ? '' :
      `{const source=${JSON.stringify(String(tileWorker))};const Base=self.Worker;self.Worker=class extends Base{constructor(url,options){super(String(url).includes('tileBand.worker')?URL.createObjectURL(new Blob([source],{type:'text/javascript'})):url,options);}};}\n`;
    await context.route(`**${PREFIX}**`, (route) => {
      const name = new URL(route.request().url()).pathname;
      const text = files.get(name);
      if (text === undefined) return route.fulfill({ status: 404 });
      return route.fulfill({ status: 200, contentType: 'text/javascript', body: /[iI]mport\.worker/.test(name) ? shim + String(text) : text });
    });
    const page = await context.newPage();
    const address = await url;
    await page.goto(address);
    await page.locator('.home-carte, .etat-vide').first().waitFor();
    const load = () =>
      page.evaluate(async (prefix) => {
        window.__bench = { ...(await import(`${prefix}data/data.js`)), ...(await import(`${prefix}bench/bench.js`)) };
      }, PREFIX);
    await load();
    await page.evaluate(async (n) => {
      const data = window.__bench;
      const project = await data.createProject('Selection bench', '');
      const lines = ['lon lat depth'];
      for (let r = 0; r < n; r++) for (let c = 0; c < n; c++) lines.push(`${(5 + c * 1e-4).toFixed(6)} ${(43 + r * 1e-4).toFixed(6)} ${(20 + ((r * 7 + c * 3) % 50) * 0.1 + c * 0.01).toFixed(2)}`);
      const request = { type: 'import', format: 'xyz', sourceFileName: 'bench.xyz', text: lines.join('\n') + '\n', delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth' };
      const result = await data.runImportWorker(request).result;
      await data.importDataset(project.id, request, result);
      window.__benchTerrain = result;
    }, side);
    return await body({ page, context, address, load });
  } finally {
    await browser.close();
    await host.stop();
  }
}

/** Opens the seeded project through its home card and waits for its terrain's first frame. */
export async function openSeeded(page, address) {
  await page.goto(address);
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Selection bench' }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 300_000 });
}
