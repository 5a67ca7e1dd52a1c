// The project's selects on the desktop host (WebKitGTK under Xvfb): the same project as
// project_load.mjs (200 points, 20 measurements, one terrain row), the same loads issued at once
// as the viewer issues them, against the same statements run by the sqlite3 shell on the same
// file in the same run. The terrain itself is left to project_load.mjs (serve mode).
// Run: VELMORA3_BIN=build/velmora3-test-host node bench/data/project_load_desktop.mjs
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { appFolders, makeHome } from '../../tools/harness/environment.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { openShell, shellPasses } from './shell_baseline.mjs';
import { buildOneFileModule, placeModule, runDesktopPage } from './desktop_bench_page.mjs';

announceBaseline('the sqlite3 shell running the same selects on the same file (at rest and back to back)');

const RUNS = benchRuns(process.env.LOAD_RUNS, 15);
const REPEAT = 20;
const LOOPS = process.env.BENCH_RUNS ? RUNS : 11;

// The data layer as one module the page reads through its file plug-in and imports from a Blob (the
// program's own pages do not hold it, and it is too large to hand over in the environment).
const moduleCode = await buildOneFileModule();

const { home, remove } = makeHome('velmora3-bench-load-desktop-');
const importModule = placeModule(home, moduleCode);

const script = `${readFileSync(join(import.meta.dirname, 'project_records_probe.js'), 'utf8')}
(async () => {
  const ipc = window.__VELMORA_IPC__;
  try {
    // The home screen runs the database's schema as the page loads; a second run beside it would race.
    while (!document.querySelector('.home-carte, .etat-vide')) await new Promise((r) => setTimeout(r, 20));
    ${importModule}
    const project = await data.createProject('Load bench', '');
    const datasetId = crypto.randomUUID();
    await data.dbInsertDataset({ id: datasetId, project_id: project.id, name: 'bench', source_path: 'bench.xyz', format: 'xyz',
      delimiter: 'space', has_header: 1, lon_column: 0, lat_column: 1, elevation_column: 2, point_count: 1000000,
      coordinate_system_kind: 'wgs84', utm_zone: null, utm_hemisphere: null, style: null, elevation_sign: 'depth', visible: 1 });
    for (let i = 0; i < 200; i++) {
      const at = new Date(1_700_000_000_000 + i).toISOString();
      await data.dbInsertPoi({ id: crypto.randomUUID(), project_id: project.id, name: 'POI ' + i, comment: '', latitude: 43 + i * 1e-4,
        longitude: 5 + i * 1e-4, elevation: -20, terrain_elevation: null, vertical_mode: 'terrain', vertical_offset: 0,
        source_dataset_id: datasetId, tags: '[]', color: '#3b82f6', visible: 1, created_at: at, updated_at: at });
    }
    for (let i = 0; i < 20; i++) {
      await data.dbInsertMeasurement({ id: crypto.randomUUID(), project_id: project.id, type: 'distance', name: null, layer_id: datasetId,
        visible: 1, points: JSON.stringify([{ localX: i, elevation: -20, localZ: 0 }, { localX: i + 10, elevation: -21, localZ: 5 }]),
        result: JSON.stringify({ meters: 11, repere: 'projet' }) });
    }
    const db = await data.getDatabase();
    const original = db.select;
    const select = original.bind(db);
    const runs = [];
    let statements = [];
    for (let run = 0; run < ${RUNS} + 1; run++) {
      statements = [];
      db.select = (query, values = []) => (statements.push({ query, values }), select(query, values));
      await new Promise((resolve) => setTimeout(resolve, 500));
      const started = performance.now();
      const projectId = project.id;
      await loadProjectRecords(data, projectId);
      if (run > 0) runs.push(performance.now() - started); // the first run warms up
      // The connection holds select as its own field: put it back rather than delete it.
      db.select = original;
    }
    // Measured the way the shell baseline is: the loads ${REPEAT} times over back to back, the
    // total divided by ${REPEAT}; medians of ${LOOPS} such loops, after one to warm up.
    const repeated = [];
    for (let loop = 0; loop <= ${LOOPS}; loop++) {
      const started = performance.now();
      for (let i = 0; i < ${REPEAT}; i++) await loadProjectRecords(data, project.id);
      if (loop > 0) repeated.push((performance.now() - started) / ${REPEAT});
    }
    await ipc.invoke('test_log', { text: JSON.stringify({ runs, repeated, statements }) });
  } catch (error) {
    await ipc.invoke('test_log', { text: JSON.stringify({ error: String(error) }) });
  }
  await ipc.invoke('test_exit');
})()`;

try {
  const result = await runDesktopPage(home, script);
  if (result.error) throw new Error(`the page failed: ${result.error}`);

  // The shell baselines, as in project_load.mjs (here after the page's runs, not in turn with them).
  const dbFile = appFolders(home).database;
  const shellPass = shellPasses(dbFile, result.statements, home, REPEAT);
  const shellBack = [];
  for (let loop = 0; loop < LOOPS; loop++) shellBack.push(shellPass());
  const running = await openShell(dbFile, result.statements);
  const shellRests = [];
  try {
    for (let run = 0; run < RUNS; run++) {
      await new Promise((resolve) => setTimeout(resolve, 500));
      shellRests.push(await running.pass());
    }
  } finally {
    running.close();
  }
  console.log(`statements: ${result.statements.length} project selects (200 points, 20 measurements)`);
  // The shell runs after the page's desktop session, not in turn with it: its "pairs" are by rank.
  reportSamples({
    bench: 'project load, desktop',
    figures: [
      { figure: 'project selects at rest (after 0.5 s idle)', baseline: 'sqlite3 shell', samples: { 'desktop page': result.runs, 'sqlite3 shell': shellRests } },
      { figure: `project selects back to back (${REPEAT} times over, a pass)`, baseline: 'sqlite3 shell', samples: { 'desktop page': result.repeated, 'sqlite3 shell': shellBack } },
    ],
  });
} finally {
  remove();
}
