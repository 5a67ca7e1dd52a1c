// Opening a project with one 4000 × 4000 float32 GeoTIFF terrain on two real hosts side by side
// (serve mode, Chromium): the host in BASELINE_BIN against the one in VELMORA3_BIN, the same page
// code on both. Per run and host: the stored source's read into the page alone, then the whole
// loadProjectTerrains through the real import worker. Hosts alternate, the first of each run
// switching; min / median / max over the runs, the machine's load before and after.
// Run: BASELINE_BIN=../before/build/velmora3-test-host VELMORA3_BIN=build/velmora3-test-host \
//        node bench/data/project_load_geotiff.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { writeSeamountGeoTiff } from './seamount_geotiff.mjs';
import { buildModule, launchBrowser, modulePath, openBenchPage } from './serve_bench_page.mjs';
import { hostBinary } from '../../tools/harness/host.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { sideOrder } from '../lib/alternate.mjs';

announceBaseline('the host in BASELINE_BIN opening the same project with the same page code');

const SIDE = Number(process.env.TERRAIN_SIDE ?? 4000);
const RUNS = benchRuns(process.env.LOAD_RUNS && Math.max(5, Number(process.env.LOAD_RUNS)), 5);
const baselineBinary = process.env.BASELINE_BIN;
if (!baselineBinary) throw new Error('Set BASELINE_BIN to the host binary to compare against.');
const TIFF_PATH = '/__bench__/seamount.tif';

const uptime = () => execFileSync('uptime').toString().trim();
const tmp = mkdtempSync(join(tmpdir(), 'velmora-bench-geotiff-'));
const hosts = [
  { name: 'baseline', binary: baselineBinary },
  { name: 'current', binary: hostBinary },
];
const files = await buildModule();
const browser = await launchBrowser(files);
try {
  const tiff = readFileSync(writeSeamountGeoTiff(join(tmp, 'seamount'), SIDE));
  // What the same bytes weigh as a JSON array of numbers, the form a reply took before raw bytes.
  let jsonChars = 1 + Math.max(0, tiff.length - 1) + 1;
  for (const byte of tiff) jsonChars += byte < 10 ? 1 : byte < 100 ? 2 : 3;
  const loadAtStart = uptime();

  for (const host of hosts) {
    Object.assign(host, await openBenchPage(browser, files, { binary: host.binary, routes: new Map([[TIFF_PATH, tiff]]) }), { read: [], load: [], worker: [], failures: [] });
    host.projectId = await host.page.evaluate(async ([modulePath, tiffPath]) => {
      const data = await import(modulePath);
      window.__data = data;
      const project = await data.createProject('GeoTIFF load bench', '');
      const buffer = await (await fetch(tiffPath)).arrayBuffer();
      const request = { type: 'import', format: 'geotiff', buffer, sourceFileName: 'seamount.tif' };
      const result = await data.runImportWorker(request).result;
      await data.importDataset(project.id, request, result);
      return project.id;
    }, [modulePath, TIFF_PATH]);
  }

  for (let run = 0; run < RUNS; run++) {
    for (const host of sideOrder(hosts, run)) {
      const answer = await host.page.evaluate(async (projectId) => {
        const data = window.__data;
        try {
          // The source read alone, as loadProjectTerrains does it before the worker starts.
          const readStarted = performance.now();
          const request = await data.datasetImportRequest((await data.dbSelectDatasets(projectId))[0]);
          const readMs = performance.now() - readStarted;
          const bytes = request.buffer.byteLength;
          const loadStarted = performance.now();
          let workerMs;
          // The worker's first progress marks the end of the read inside the load.
          const [loaded] = await data.loadProjectTerrains(projectId, () => (workerMs ??= performance.now()));
          const loadMs = performance.now() - loadStarted;
          workerMs = performance.now() - workerMs;
          if (loaded.error) return { error: `load: ${loaded.error}` };
          return { readMs, loadMs, workerMs, bytes, points: loaded.result.metadata.pointCount };
        } catch (error) {
          return { error: error instanceof Error ? error.message : String(error) };
        }
      }, host.projectId);
      if (answer.error) host.failures.push(answer.error);
      else {
        host.read.push(answer.readMs);
        host.load.push(answer.loadMs);
        host.worker.push(answer.workerMs);
        host.last = answer;
      }
    }
  }

  const points = hosts.find((h) => h.last)?.last.points;
  console.log(`terrain: ${SIDE} x ${SIDE} float32 GeoTIFF, ${(tiff.length / 1e6).toFixed(1)} MB (${(jsonChars / 1e6).toFixed(0)} M characters as a JSON array of numbers), ${points ?? '?'} points`);
  console.log(`baseline: ${baselineBinary}\ncurrent:  ${hostBinary()}`);
  // Figures only from runs both hosts finished; failures are listed below.
  if (hosts.every((h) => h.failures.length === 0)) {
    reportSamples({
      bench: 'project load, 4000 x 4000 GeoTIFF, serve',
      figures: [['source read (fs)', 'read'], ['loadProjectTerrains', 'load'], ['  of which the worker', 'worker']].map(([figure, key]) => ({
        figure,
        baseline: 'baseline',
        samples: Object.fromEntries(hosts.map((h) => [h.name, h[key]])),
      })),
    });
  }
  for (const host of hosts) for (const failure of new Set(host.failures)) console.log(`${host.name} failed ${host.failures.filter((f) => f === failure).length} of ${RUNS} runs: ${failure}`);
  console.log(`load at start: ${loadAtStart}\nload at end:   ${uptime()}`);
} finally {
  for (const host of hosts) await host.close?.();
  await browser.close();
  rmSync(tmp, { recursive: true, force: true });
}
