// Inserting and listing 10,000 points of interest through the page's repositories
// on the real host (serve mode, Chromium), against the same statements run by the
// sqlite3 command-line shell on the same database file in the same run.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { sqlText } from './shell_baseline.mjs';
import { startServeHost } from '../lib/serveHost.mjs';
import { buildLibrary } from '../../e2e/harness/libraryBuild.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';

const root = resolve(import.meta.dirname, '../..');
const COUNT = Number(process.env.POI_COUNT ?? 10_000);
const MODULE_PATH = '/__bench__/project-data.js';

async function buildModule() {
  return (await buildLibrary({ entry: join(root, 'web/data/index.ts'), fileName: 'data.js' })).code;
}


const home = mkdtempSync(join(tmpdir(), 'velmora-bench-data-'));
const { url, child } = startServeHost(home);
const code = await buildModule();
const browser = await launchChromium({ args: ['--disable-gpu', '--no-first-run'] });
try {
  const page = await browser.newPage();
  await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: code }));
  await page.goto(await url);
  // The home screen runs the database's schema as the page loads; a second run beside it would race.
  await page.locator('.home-carte, .etat-vide').first().waitFor();

  const pageRun = await page.evaluate(
    async ([modulePath, count]) => {
      const data = await import(modulePath);
      const project = await data.createProject('Bench', '');
      const rows = Array.from({ length: count }, (_, i) => ({
        id: crypto.randomUUID(), project_id: project.id, name: `POI ${i}`, comment: '', latitude: 43 + i * 1e-5,
        longitude: 5 + i * 1e-5, elevation: -20 - (i % 50), terrain_elevation: null, vertical_mode: 'terrain', vertical_offset: 0,
        source_dataset_id: null, tags: '[]', color: '#3b82f6', visible: 1, created_at: new Date(1_700_000_000_000 + i).toISOString(),
        updated_at: new Date(1_700_000_000_000 + i).toISOString(),
      }));
      let started = performance.now();
      for (const row of rows) await data.dbInsertPoi(row);
      const insertMs = performance.now() - started;
      started = performance.now();
      const listed = await data.dbSelectPois(project.id);
      const listMs = performance.now() - started;
      return { projectId: project.id, rows, insertMs, listMs, listed: listed.length };
    },
    [MODULE_PATH, COUNT],
  );

  // The same statements, each insert followed by its read-back, run by the shell on the same file.
  const dbFile = join(home, 'config/com.velmora3.app/velmora3.db');
  const columns = Object.keys(pageRun.rows[0]);
  // New ids beside the page's rows, so the file grows as it did for the page; the list runs first,
  // over the same 10,000 rows the page listed.
  const script = [];
  for (const row of pageRun.rows) {
    const copy = { ...row, id: `${row.id.slice(0, -4)}beef` };
    script.push(`INSERT INTO pois (${columns.join(', ')}) VALUES (${columns.map((c) => sqlText(copy[c])).join(', ')});`);
    script.push(`SELECT * FROM pois WHERE id = ${sqlText(copy.id)};`);
  }
  const insertScript = join(home, 'insert.sql');
  writeFileSync(insertScript, `PRAGMA foreign_keys = ON;\n${script.join('\n')}\n`);
  const listScript = join(home, 'list.sql');
  writeFileSync(listScript, `SELECT * FROM pois WHERE project_id = ${sqlText(pageRun.projectId)} ORDER BY created_at ASC, rowid ASC;\n`);

  let started = performance.now();
  const listedText = execFileSync('sqlite3', ['-json', dbFile, `.read ${listScript}`], { maxBuffer: 1 << 28 }).toString();
  const shellListMs = performance.now() - started;
  started = performance.now();
  execFileSync('sqlite3', [dbFile, `.read ${insertScript}`], { maxBuffer: 1 << 28 });
  const shellInsertMs = performance.now() - started;
  const shellListed = JSON.parse(listedText).length;

  const ratio = (a, b) => (a / b).toFixed(2);
  console.log(`points of interest: ${COUNT} (page listed ${pageRun.listed}, shell listed ${shellListed})`);
  console.log(`insert, one statement and read-back each: page ${pageRun.insertMs.toFixed(0)} ms, sqlite3 shell ${shellInsertMs.toFixed(0)} ms, ratio ${ratio(pageRun.insertMs, shellInsertMs)}`);
  console.log(`list (one select):                       page ${pageRun.listMs.toFixed(0)} ms, sqlite3 shell ${shellListMs.toFixed(0)} ms, ratio ${ratio(pageRun.listMs, shellListMs)}`);
} finally {
  await browser.close();
  child.kill('SIGTERM');
  rmSync(home, { recursive: true, force: true });
}
