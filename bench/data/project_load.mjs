// Opening a project on the real host (serve mode, Chromium): the project's
// selects through the page's repositories plus loadProjectTerrains with one
// 1000 × 1000 XYZ terrain through the real import worker. The statements the
// page ran are then run by the sqlite3 command-line shell on the same file in
// the same run, as the baseline for the statements, page and shell in turn.
import { appFolders } from '../../tools/harness/environment.mjs';
import { alternate } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { median } from '../lib/stats.mjs';
import { openShell, shellPasses } from './shell_baseline.mjs';
import { buildModule, launchBrowser, modulePath, openBenchPage } from './serve_bench_page.mjs';

announceBaseline('the sqlite3 shell running the same selects on the same file (at rest and back to back); a select call each for the batch');

const SIDE = Number(process.env.TERRAIN_SIDE ?? 1000);
const RUNS = benchRuns(process.env.LOAD_RUNS, 7);

const files = await buildModule();
const browser = await launchBrowser(files);
const { page, home, close } = await openBenchPage(browser, files).catch(async (error) => {
  await browser.close();
  throw error;
});
try {
  const setup = await page.evaluate(async ([modulePath, side]) => {
    const data = await import(modulePath);
    window.__data = data;
    const project = await data.createProject('Load bench', '');
    const lines = ['lon lat depth'];
    for (let r = 0; r < side; r++) for (let c = 0; c < side; c++) lines.push(`${(5 + c * 1e-4).toFixed(6)} ${(43 + r * 1e-4).toFixed(6)} ${(20 + ((r * 7 + c * 3) % 50) * 0.1).toFixed(1)}`);
    const request = { type: 'import', format: 'xyz', sourceFileName: 'bench.xyz', text: lines.join('\n') + '\n', delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth' };
    const result = await data.runImportWorker(request).result;
    const row = await data.importDataset(project.id, request, result);
    // A modest project around the terrain: points and measurements.
    for (let i = 0; i < 200; i++) {
      const at = new Date(1_700_000_000_000 + i).toISOString();
      await data.dbInsertPoi({ id: crypto.randomUUID(), project_id: project.id, name: `POI ${i}`, comment: '', latitude: 43 + i * 1e-4, longitude: 5 + i * 1e-4,
        elevation: -20, terrain_elevation: null, vertical_mode: 'terrain', vertical_offset: 0, source_dataset_id: row.id, tags: '[]', color: '#3b82f6', visible: 1,
        created_at: at, updated_at: at });
    }
    for (let i = 0; i < 20; i++) {
      await data.dbInsertMeasurement({ id: crypto.randomUUID(), project_id: project.id, type: 'distance', name: null, layer_id: row.id, visible: 1,
        points: JSON.stringify([{ localX: i, elevation: -20, localZ: 0 }, { localX: i + 10, elevation: -21, localZ: 5 }]), result: JSON.stringify({ meters: 11, repere: 'projet' }) });
    }
    return { projectId: project.id, textBytes: request.text.length };
  }, [modulePath, SIDE]);

  // The statements one load runs, for the shell.
  const statements = await page.evaluate(async (projectId) => {
    const data = window.__data;
    const db = await data.getDatabase();
    const seen = [];
    const original = db.select;
    const select = original.bind(db);
    db.select = (query, values = []) => (seen.push({ query, values }), select(query, values));
    await window.loadProjectRecords(data, projectId);
    // The connection holds select as its own field: put it back rather than delete it.
    db.select = original;
    return seen;
  }, setup.projectId);

  const runs = [];
  for (let run = 0; run < RUNS; run++) {
    runs.push(await page.evaluate(async (projectId) => {
      const data = window.__data;
      // The source read alone, as loadProjectTerrains does it before the worker starts.
      const readStarted = performance.now();
      await data.datasetImportRequest((await data.dbSelectDatasets(projectId))[0]);
      const readMs = performance.now() - readStarted;
      const phases = [];
      const loadStarted = performance.now();
      const loaded = await data.loadProjectTerrains(projectId, (name, phase) => phases.push([phase, performance.now() - loadStarted]));
      const terrainsMs = performance.now() - loadStarted;
      return { terrainsMs, readMs, phases, chunks: loaded[0].result.mesh.chunks.length, points: loaded[0].result.metadata.pointCount };
    }, setup.projectId));
  }

  // Page and shell measured in turn, the first changing every run, so a slow spell of the machine
  // falls on both. At rest: one load after 1 s idle, as a crew opens a project, against one pass
  // handed to a running shell after 1 s idle.
  const dbFile = appFolders(home).database;
  const shellAtRest = await openShell(dbFile, statements);
  let rest;
  try {
    rest = await alternate([{ name: 'page' }, { name: 'sqlite3 shell' }], RUNS, async (side) => {
      if (side.name === 'sqlite3 shell') {
        await new Promise((resolve) => setTimeout(resolve, 1000));
        return shellAtRest.pass();
      }
      return page.evaluate(async (projectId) => {
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const started = performance.now();
        await window.loadProjectRecords(window.__data, projectId);
        return performance.now() - started;
      }, setup.projectId);
    });
  } finally {
    shellAtRest.close();
  }
  // Back to back, the way the shell's own figure has to be taken: the loads REPEAT times over, the
  // total divided by REPEAT, against REPEAT passes in one shell less its start-up. After one
  // loop each to warm up.
  const REPEAT = 20;
  const LOOPS = process.env.BENCH_RUNS ? RUNS : 11;
  const shellBackToBack = shellPasses(dbFile, statements, home, REPEAT);
  const backToBack = (side) =>
    side.name === 'sqlite3 shell'
      ? shellBackToBack()
      : page.evaluate(async ([projectId, repeat]) => {
          const started = performance.now();
          for (let i = 0; i < repeat; i++) await window.loadProjectRecords(window.__data, projectId);
          return (performance.now() - started) / repeat;
        }, [setup.projectId, REPEAT]);
  await alternate([{ name: 'page' }, { name: 'sqlite3 shell' }], 1, backToBack);
  const back = await alternate([{ name: 'page' }, { name: 'sqlite3 shell' }], LOOPS, backToBack);
  // What one round trip saves: the same statements straight through the bridge, as one batch
  // against one select call each sent at once, back to back as above.
  const rawCalls = (side) =>
    page.evaluate(async ([list, repeat, batched]) => {
      const ipc = window.__VELMORA_IPC__;
      const db = 'sqlite:velmora3.db';
      const once = batched
        ? () => ipc.invoke('plugin:sql|select_batch', { db, statements: list })
        : () => Promise.all(list.map(({ query, values }) => ipc.invoke('plugin:sql|select', { db, query, values })));
      const started = performance.now();
      for (let i = 0; i < repeat; i++) await once();
      return (performance.now() - started) / repeat;
    }, [statements, REPEAT, side.name === 'one batch']);
  await alternate([{ name: 'one batch' }, { name: 'a call each' }], 1, rawCalls);
  const raw = await alternate([{ name: 'one batch' }, { name: 'a call each' }], LOOPS, rawCalls);

  const terrains = median(runs.map((r) => r.terrainsMs));
  const last = runs[runs.length - 1];
  console.log(`terrain: ${SIDE} x ${SIDE} XYZ (${last.points} points, ${(setup.textBytes / 1e6).toFixed(1)} MB of text, ${last.chunks} chunks); median of ${RUNS} loads`);
  console.log(`statements: ${statements.length} project selects`);
  console.log(`loadProjectTerrains, page:        ${terrains.toFixed(0)} ms (phases at ${last.phases.map(([p, t]) => `${p} ${t.toFixed(0)} ms`).join(', ')})`);
  console.log(`  of which the source read (fs):  ${median(runs.map((r) => r.readMs)).toFixed(0)} ms, measured alone`);
  console.log(`project load in all, page:        ${(median(rest.page) + terrains).toFixed(0)} ms (selects at rest plus terrains)`);
  reportSamples({
    bench: 'project load, serve',
    figures: [
      { figure: 'project selects at rest (after 1 s idle)', baseline: 'sqlite3 shell', samples: rest },
      { figure: `project selects back to back (${REPEAT} times over, a pass)`, baseline: 'sqlite3 shell', samples: back },
      { figure: 'the same selects straight through the bridge, a pass', baseline: 'a call each', samples: raw },
    ],
  });
} finally {
  await close();
  await browser.close();
}
