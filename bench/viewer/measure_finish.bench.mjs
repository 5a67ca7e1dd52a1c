// Finishing a measurement among many: the real host in serve mode, Debian's Chromium, two seeded
// projects on the same terrain (one with MEASUREMENTS stored, default 2,000, one with none),
// opened in turn through their home cards. In each, M and two real clicks on the terrain, PAIRS
// times (default 5); the page's user-timing marks give the time from the second click's
// callback to the end of the measurement push that follows, and the part after the row is
// stored (the page thread's own work: the lists, the panel and the scene's upserts). The two
// projects alternate, the order swapping each round (ROUNDS, default 4).
//   node bench/viewer/measure_finish.bench.mjs
import { join, resolve } from 'node:path';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { summary } from '../lib/stats.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';

announceBaseline('the same measurement finished in a project with none stored');

const root = resolve(import.meta.dirname, '../..');
const PREFIX = '/__bench__/measure/';
const MEASUREMENTS = Number(process.env.MEASUREMENTS ?? 2000);
const PAIRS = Number(process.env.PAIRS ?? 5);
const ROUNDS = benchRuns(process.env.ROUNDS, 4);

const stats = summary;
const fmt = ({ min, median, max }) => `${min.toFixed(1)} / ${median.toFixed(1)} / ${max.toFixed(1)} ms`;

const host = await startHost();
const url = host.urls.main;
const built = await buildLibrary({ entry: join(root, 'e2e/fixtures/projectTerrainsEntry.ts'), fileName: 'data.js', base: PREFIX, worker: true });
const files = new Map([...built.files].map(([name, text]) => [`${PREFIX}${name}`, text]));
const browser = await launchChromium({ args: ['--ignore-gpu-blocklist'] });

try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.route(`**${PREFIX}**`, (route) => {
    const body = files.get(new URL(route.request().url()).pathname);
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
  });
  const page = await context.newPage();
  const address = await url;
  await page.goto(address);
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(async (path) => { window.__seed = await import(path); }, `${PREFIX}data.js`);
  await page.waitForFunction(() => '__seed' in window);
  await page.evaluate(async (count) => {
    const data = window.__seed;
    let text = 'lon lat depth\n';
    for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${5 + k * 0.0004} ${43 + r * 0.0004} ${20 + k * 0.2 + Math.abs(r) * 0.3}\n`;
    const req = {
      type: 'import', format: 'xyz', sourceFileName: 'ridge.xyz', text, delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
    };
    for (const [name, n] of [['Measured many', count], ['Measured none', 0]]) {
      const project = await data.createProject(name, '');
      const row = await data.importDataset(project.id, req, await data.runImportWorker(req).result);
      for (let i = 0; i < n; i++) {
        const x = (i % 50) * 20 - 500;
        const z = Math.floor(i / 50) * 20 - 400;
        const p = (dx) => ({ lat: 43, lon: 5, elevation: -25, localX: x + dx, localZ: z });
        await data.dbInsertMeasurement({
          id: `m-${i}`, project_id: project.id, type: 'distance', name: null, layer_id: row.id, visible: 1,
          points: JSON.stringify([p(0), p(15)]),
          result: JSON.stringify({ horizontalMeters: 15, distance3dMeters: 15, depthDifferenceMeters: 0, deeperPoint: null, bearingDegrees: 90 }),
        });
      }
    }
  }, MEASUREMENTS);

  const samples = { many: { total: [], page: [] }, none: { total: [], page: [] } };
  const side = async (which) => {
    await page.goto(address);
    await page.locator('.home-carte').first().waitFor({ timeout: 120_000 });
    await page.waitForTimeout(1000);
    const name = which === 'many' ? 'Measured many' : 'Measured none';
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 240_000 });
    // What it stores, and what the earlier rounds added.
    const listed = (which === 'many' ? MEASUREMENTS : 0) + samples[which].total.length;
    await page.waitForFunction((n) => Number(document.querySelector('.visionneuse')?.getAttribute('data-elements-site')) === n + 1, listed, { timeout: 120_000 });
    await page.mouse.move(500, 420);
    await page.keyboard.press('m');
    await page.locator('.consigne-texte').waitFor();
    await page.waitForTimeout(500);
    for (let i = 0; i < PAIRS; i++) {
      await page.mouse.click(460, 420 + i * 6);
      await page.mouse.click(640, 380 + i * 6);
      const got = await page.waitForFunction(() => {
        const start = performance.getEntriesByName('measure-finish-start').at(-1);
        const stored = performance.getEntriesByName('measure-finish-stored').at(-1);
        if (!start || !stored || stored.startTime < start.startTime) return null;
        const pushed = performance.getEntriesByName('measurements-pushed').find((m) => m.startTime > stored.startTime);
        if (!pushed) return null;
        performance.clearMarks();
        return { total: pushed.startTime - start.startTime, page: pushed.startTime - stored.startTime };
      }, undefined, { timeout: 30_000, polling: 50 }).then((h) => h.jsonValue());
      samples[which].total.push(got.total);
      samples[which].page.push(got.page);
      await page.waitForTimeout(250);
    }
  };
  const report = () => {
    for (const which of ['many', 'none']) {
    const s = samples[which];
    console.log(`${which === 'many' ? `${MEASUREMENTS} stored` : 'none stored'}: click to pushed ${fmt(stats(s.total))}; stored to pushed ${fmt(stats(s.page))} (${s.total.length} finishes)`);
  }
    const ratio = (k) => stats(samples.many[k]).median / stats(samples.none[k]).median;
    console.log(`median ratio (goal 1.3): click to pushed ${ratio('total').toFixed(2)}, stored to pushed ${ratio('page').toFixed(2)}`);
  };
  for (let round = 0; round < ROUNDS; round++) {
    const order = sideOrder(['many', 'none'], round);
    for (const which of order) await side(which);
    console.log(`round ${round + 1}/${ROUNDS}:`);
    report();
  }
  reportSamples({
    bench: 'measurement finish',
    figures: [['click to pushed', 'total'], ['stored to pushed', 'page']].map(([figure, key]) => ({
      figure: `${figure} (goal within 1.3x)`,
      baseline: 'none stored',
      samples: { [`${MEASUREMENTS} stored`]: samples.many[key], 'none stored': samples.none[key] },
    })),
  });
} finally {
  await browser.close();
  await host.stop();
}
