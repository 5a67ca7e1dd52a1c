// Inserting and listing 10,000 points of interest (POI_COUNT) through the page's repositories on
// the real host (serve mode, Chromium), against the same statements run by the sqlite3
// command-line shell on the same database file; sides alternating, each run into a project of its own.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { repoRoot, startHost } from '../../tools/harness/host.mjs';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench } from '../lib/bench.mjs';
import { sqlText } from './shell_baseline.mjs';

const COUNT = Number(process.env.POI_COUNT ?? 10_000);
const MODULE_PATH = '/__bench__/project-data.js';

const rowsOf = (projectId, run, mark) =>
  Array.from({ length: COUNT }, (_, i) => ({
    id: `${mark}-${run}-${i}`, project_id: projectId, name: `POI ${i}`, comment: '', latitude: 43 + i * 1e-5,
    longitude: 5 + i * 1e-5, elevation: -20 - (i % 50), terrain_elevation: null, vertical_mode: 'terrain', vertical_offset: 0,
    source_dataset_id: null, tags: '[]', color: '#3b82f6', visible: 1, created_at: new Date(1_700_000_000_000 + i).toISOString(),
    updated_at: new Date(1_700_000_000_000 + i).toISOString(),
  }));

const host = await startHost();
const { code } = await buildLibrary({ entry: join(repoRoot, 'web/data/index.ts'), fileName: 'data.js' });
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: code }));
  await page.goto(host.urls.main);
  // The home screen runs the database's schema as the page loads; a second run beside it would race.
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(async (modulePath) => (window.__data = await import(modulePath)), MODULE_PATH);
  const dbFile = appFolders(host.home).database;

  // One project a run (warm-up runs included), made before either side of it runs.
  const projects = new Map();
  const projectOf = async (run) => {
    if (!projects.has(run)) projects.set(run, await page.evaluate(async () => (await window.__data.createProject('Bench', '')).id));
    return projects.get(run);
  };
  // Each insert followed by its read-back, as the page's repository does it.
  const shellInsert = async (run) => {
    const rows = rowsOf(await projectOf(run), run, 'shell');
    const columns = Object.keys(rows[0]);
    const script = join(host.home, 'insert.sql');
    const lines = rows.flatMap((row) => [
      `INSERT INTO pois (${columns.join(', ')}) VALUES (${columns.map((c) => sqlText(row[c])).join(', ')});`,
      `SELECT * FROM pois WHERE id = ${sqlText(row.id)};`,
    ]);
    writeFileSync(script, `PRAGMA foreign_keys = ON;\n${lines.join('\n')}\n`);
    const started = performance.now();
    execFileSync('sqlite3', [dbFile, `.read ${script}`], { maxBuffer: 1 << 28 });
    return performance.now() - started;
  };
  const pageInsert = async (run) =>
    page.evaluate(async (rows) => {
      const started = performance.now();
      for (const row of rows) await window.__data.dbInsertPoi(row);
      return performance.now() - started;
    }, rowsOf(await projectOf(run), run, 'page'));
  // Every list reads the first measured run's project: both sides' rows, 2 × COUNT.
  const listScript = join(host.home, 'list.sql');
  const pageList = async () => page.evaluate(async (id) => {
    const started = performance.now();
    await window.__data.dbSelectPois(id);
    return performance.now() - started;
  }, await projectOf(0));
  const shellList = async () => {
    writeFileSync(listScript, `SELECT * FROM pois WHERE project_id = ${sqlText(await projectOf(0))} ORDER BY created_at ASC, rowid ASC;\n`);
    const started = performance.now();
    execFileSync('sqlite3', ['-json', dbFile, `.read ${listScript}`], { maxBuffer: 1 << 28 });
    return performance.now() - started;
  };
  await runBench({
    bench: 'points of interest',
    runs: 3,
    figures: [
      {
        figure: `insert ${COUNT}, read-back each`,
        baseline: 'sqlite3 shell',
        sides: [{ name: 'page', run: pageInsert }, { name: 'sqlite3 shell', run: shellInsert }],
      },
      {
        figure: `list ${2 * COUNT} (one select)`,
        baseline: 'sqlite3 shell',
        warmup: 1,
        sides: [{ name: 'page', run: pageList }, { name: 'sqlite3 shell', run: shellList }],
      },
    ],
  });
} finally {
  await browser.close();
  await host.stop();
}
