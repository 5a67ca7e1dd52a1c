// The stored GeoTIFF source's read into the desktop page (WebKitGTK under Xvfb): the same
// 4000 × 4000 float32 seamount as project_load_geotiff.mjs, read by datasetImportRequest on the
// host in BASELINE_BIN against the one in VELMORA3_BIN. Each launch of a host reads it once;
// launches alternate. The whole terrain load is left to the serve-mode bench.
// Run: BASELINE_BIN=../before/build/velmora3-test-host VELMORA3_BIN=build/velmora3-test-host \
//        node bench/data/project_load_geotiff_desktop.mjs
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { appDataDir, buildOneFileModule, placeModule, runDesktopPage } from './desktop_bench_page.mjs';
import { writeSeamountGeoTiff } from './seamount_geotiff.mjs';
import { hostBinary } from '../../tools/harness/host.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { sideOrder } from '../lib/alternate.mjs';

announceBaseline('the host in BASELINE_BIN reading the same stored source');

const SIDE = Number(process.env.TERRAIN_SIDE ?? 4000);
const RUNS = benchRuns(process.env.LOAD_RUNS && Math.max(5, Number(process.env.LOAD_RUNS)), 5);
const baselineBinary = process.env.BASELINE_BIN;
if (!baselineBinary) throw new Error('Set BASELINE_BIN to the host binary to compare against.');

const uptime = () => execFileSync('uptime').toString().trim();
const tmp = mkdtempSync(join(tmpdir(), 'velmora-bench-geotiff-desktop-'));
const hosts = [
  { name: 'baseline', binary: baselineBinary, read: [], failures: [] },
  { name: 'current', binary: hostBinary(), read: [], failures: [] },
];
// The source stands in the data folder and its row is written directly: only the read is timed.
const script = (importModule) => `(async () => {
  const ipc = window.__VELMORA_IPC__;
  try {
    while (!document.querySelector('.home-carte, .etat-vide')) await new Promise((r) => setTimeout(r, 20));
    ${importModule}
    const project = await data.createProject('GeoTIFF read bench', '');
    const row = { id: crypto.randomUUID(), project_id: project.id, name: 'seamount.tif', source_path: 'bench.tif', format: 'geotiff',
      delimiter: 'space', has_header: 0, lon_column: 0, lat_column: 0, elevation_column: 0, point_count: ${SIDE * SIDE},
      coordinate_system_kind: 'wgs84', utm_zone: null, utm_hemisphere: null, style: null, elevation_sign: 'elevation', visible: 1 };
    await data.dbInsertDataset(row);
    const [stored] = await data.dbSelectDatasets(project.id);
    const started = performance.now();
    const request = await data.datasetImportRequest(stored);
    const readMs = performance.now() - started;
    await ipc.invoke('test_log', { text: JSON.stringify({ readMs, bytes: request.buffer.byteLength }) });
  } catch (error) {
    await ipc.invoke('test_log', { text: JSON.stringify({ error: String(error) }) });
  }
  await ipc.invoke('test_exit');
})()`;

try {
  const tiff = writeSeamountGeoTiff(join(tmp, 'seamount'), SIDE);
  const moduleCode = await buildOneFileModule();
  const loadAtStart = uptime();
  let bytes;
  for (let run = 0; run < RUNS; run++) {
    for (const host of sideOrder(hosts, run)) {
      const home = mkdtempSync(join(tmp, 'home-'));
      try {
        const importModule = placeModule(home, moduleCode);
        copyFileSync(tiff, join(appDataDir(home), 'bench.tif'));
        const answer = await runDesktopPage(home, script(importModule), { binary: host.binary, timeout: 300_000 });
        if (answer.error) host.failures.push(answer.error);
        else {
          host.read.push(answer.readMs);
          bytes = answer.bytes;
        }
      } catch (error) {
        host.failures.push(error instanceof Error ? error.message.split('\n')[0] : String(error));
      } finally {
        // the web processes may still be writing their shader cache; the end sweeps what stays
        try {
          rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
        } catch {}
      }
    }
  }
  console.log(`terrain: ${SIDE} x ${SIDE} float32 GeoTIFF, ${bytes === undefined ? '?' : (bytes / 1e6).toFixed(1)} MB; desktop web view`);
  // Figures only from runs both hosts finished; failures are listed below.
  if (hosts.every((h) => h.failures.length === 0)) {
    reportSamples({
      bench: 'project load, 4000 x 4000 GeoTIFF, desktop',
      figures: [{ figure: 'source read (fs)', baseline: 'baseline', samples: Object.fromEntries(hosts.map((h) => [h.name, h.read])) }],
    });
  }
  for (const host of hosts) for (const failure of new Set(host.failures)) console.log(`${host.name} failed ${host.failures.filter((f) => f === failure).length} of ${RUNS} runs: ${failure}`);
  console.log(`load at start: ${loadAtStart}\nload at end:   ${uptime()}`);
} finally {
  rmSync(tmp, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
