// Opening a project on the real host (serve mode, Chromium): the project's
// selects through the page's repositories plus loadProjectTerrains with one
// 1000 × 1000 XYZ terrain through the real import worker. The statements the
// page ran are then run by the sqlite3 command-line shell on the same file in
// the same run, as the baseline for the statements, page and shell in turn.
import { join } from 'node:path';
import { median, openShell, shellPasses } from './shell_baseline.mjs';
import { buildModule, launchBrowser, modulePath, openBenchPage } from './serve_bench_page.mjs';

const SIDE = Number(process.env.TERRAIN_SIDE ?? 1000);
const RUNS = Number(process.env.LOAD_RUNS ?? 7);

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

  // Page and shell measured in turn, so a slow spell of the machine falls on both; each ratio is
  // taken within its pair. At rest: one load after 1 s idle, as a crew opens a project, against
  // one pass handed to a running shell after 1 s idle.
  const dbFile = join(home, 'config/com.velmora3.app/velmora3.db');
  const shellAtRest = await openShell(dbFile, statements);
  const rest = { page: [], shell: [], ratio: [] };
  try {
    for (let run = 0; run < RUNS; run++) {
      const pageMs = await page.evaluate(async (projectId) => {
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const started = performance.now();
        await window.loadProjectRecords(window.__data, projectId);
        return performance.now() - started;
      }, setup.projectId);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const shellMs = await shellAtRest.pass();
      rest.page.push(pageMs);
      rest.shell.push(shellMs);
      rest.ratio.push(pageMs / shellMs);
    }
  } finally {
    shellAtRest.close();
  }
  // Back to back, the way the shell's own figure has to be taken: the loads REPEAT times over, the
  // total divided by REPEAT, against REPEAT passes in one shell less its start-up. After one
  // loop to warm up.
  const REPEAT = 20;
  const LOOPS = 11;
  const shellBackToBack = shellPasses(dbFile, statements, home, REPEAT);
  const back = { page: [], shell: [], ratio: [] };
  for (let loop = 0; loop <= LOOPS; loop++) {
    const pageMs = await page.evaluate(async ([projectId, repeat]) => {
      const started = performance.now();
      for (let i = 0; i < repeat; i++) await window.loadProjectRecords(window.__data, projectId);
      return (performance.now() - started) / repeat;
    }, [setup.projectId, REPEAT]);
    const shellMs = shellBackToBack();
    if (loop === 0) continue;
    back.page.push(pageMs);
    back.shell.push(shellMs);
    back.ratio.push(pageMs / Math.max(shellMs, 0.01));
  }

  const terrains = median(runs.map((r) => r.terrainsMs));
  const last = runs[runs.length - 1];
  const pageRest = median(rest.page);
  const ms = (xs) => xs.map((x) => x.toFixed(1)).join(', ');
  console.log(`terrain: ${SIDE} x ${SIDE} XYZ (${last.points} points, ${(setup.textBytes / 1e6).toFixed(1)} MB of text, ${last.chunks} chunks); median of ${RUNS} loads`);
  console.log(`statements: ${statements.length} project selects`);
  console.log(`loadProjectTerrains, page:        ${terrains.toFixed(0)} ms (phases at ${last.phases.map(([p, t]) => `${p} ${t.toFixed(0)} ms`).join(', ')})`);
  console.log(`  of which the source read (fs):  ${median(runs.map((r) => r.readMs)).toFixed(0)} ms, measured alone`);
  console.log(`project load in all, page:        ${(pageRest + terrains).toFixed(0)} ms (selects at rest plus terrains)`);
  console.log(`project selects at rest:  page ${pageRest.toFixed(1)} ms, sqlite3 shell ${median(rest.shell).toFixed(1)} ms; ratio ${median(rest.ratio).toFixed(1)}x ` +
    `(medians of ${RUNS} pairs, each after 1 s idle; ratios ${ms(rest.ratio)})`);
  console.log(`project selects back to back: page ${median(back.page).toFixed(1)} ms, sqlite3 shell ${median(back.shell).toFixed(1)} ms a pass; ratio ${median(back.ratio).toFixed(1)}x ` +
    `(${REPEAT} times over, medians of ${LOOPS} pairs; ratios ${ms(back.ratio)})`);
} finally {
  await close();
  await browser.close();
}
