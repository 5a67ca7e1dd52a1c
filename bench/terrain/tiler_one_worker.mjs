// Tiling side by side in one run on the seamount grid: our tiler on one
// thread and with its tile workers (Node threads running the page's tile
// worker job), the tiler before it, and raw martini meshing the same 65 x 65
// tiles at the same five error levels (no placement, holes or skirts: the
// floor for an RTIN tiler); alternating, several runs, min/median/max. Tiles
// are dropped once made, as the import worker transfers them away. Then the
// one-thread tiler's peak memory above the grid, and the bytes per cell of
// what the page would hold, per level.
// Run: node --expose-gc bench/terrain/tiler_one_worker.mjs [runs] [size] [--baseline=DIR] [--one-thread]
// --baseline=DIR adds DIR's tiler (another checkout) as a contender, on one
// thread and with its tile workers; --one-thread leaves the tile workers out.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { spread } from '../lib/report.mjs';
import { median } from '../lib/stats.mjs';

announceBaseline('raw martini meshing the same tiles at the same error levels (and the tiler before it)');

const here = path.dirname(fileURLToPath(import.meta.url));
const tmp = mkdtempSync(path.join(os.tmpdir(), 'velmora-tiler-bench-'));
process.on('exit', () => rmSync(tmp, { recursive: true, force: true }));
// On disk: the tile workers import the same build.
async function buildTiler(entry, outDir) {
  mkdirSync(outDir, { recursive: true });
  writeFileSync(path.join(outDir, 'tiler.js'), (await buildLibrary({ entry, fileName: 'tiler.js', oneFile: true })).code);
  return import(path.join(outDir, 'tiler.js'));
}
const t = await buildTiler(path.join(here, 'tiler_entry.ts'), tmp);

const flags = process.argv.slice(2).filter((a) => a.startsWith('--'));
const [runsArg, sizeArg] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const baselineDir = flags.find((f) => f.startsWith('--baseline='))?.slice('--baseline='.length);
const oneThread = flags.includes('--one-thread');
const baseline = baselineDir
  ? await buildTiler(path.resolve(baselineDir, 'bench/terrain/tiler_entry.ts'), path.join(tmp, 'baseline'))
  : null;
const runs = benchRuns(runsArg, 5);
const n = Number(sizeArg ?? 4000);
const grid = t.seamountGrid(n);
const cells = (n - 1) * (n - 1);
const LEVELS = [0, 1, 4, 12, 40];

function tileWith(tiler) {
  let kept = 0;
  tiler(grid, undefined, {
    meta() {},
    chunk(chunk) {
      for (const lod of chunk.lods) kept += lod.triangleCount;
    },
  });
  return kept;
}

function rawMartini() {
  const martini = new t.Martini(65);
  const heights = new Float32Array(65 * 65);
  const e = grid.elevations;
  let kept = 0;
  for (let cy = 0; cy * 64 < n - 1; cy++) {
    for (let cx = 0; cx * 64 < n - 1; cx++) {
      for (let j = 0; j < 65; j++) {
        const row = Math.min(cy * 64 + j, n - 1);
        for (let i = 0; i < 65; i++) heights[j * 65 + i] = e[row * n + Math.min(cx * 64 + i, n - 1)];
      }
      const tile = martini.createTile(heights);
      for (const L of LEVELS) kept += tile.getMesh(L).triangles.length / 3;
    }
  }
  return kept;
}

const workers = t.tileWorkerCount(os.availableParallelism(), n, n);
function startNodeTileWorker(lib = path.join(tmp, 'tiler.js')) {
  const worker = new Worker(path.join(here, 'node_tile_worker.mjs'), { workerData: { lib } });
  let ready;
  const like = {
    ready: new Promise((resolve) => (ready = resolve)),
    onmessage: null,
    onerror: null,
    postMessage: (message, transfer) => worker.postMessage(message, transfer),
    terminate: () => void worker.terminate(),
  };
  worker.on('message', (data) => (data.type === 'ready' ? ready() : like.onmessage?.({ data })));
  worker.on('error', (error) => like.onerror?.({ message: error.message }));
  return like;
}
async function tileInWorkers(start = () => startNodeTileWorker(), tiler = t) {
  let kept = 0;
  const sink = {
    meta() {},
    chunk(chunk) {
      for (const lod of chunk.lods) kept += lod.triangleCount;
    },
  };
  await tiler.tileInParallel(grid, undefined, workers, sink, start);
  return kept;
}
// what an import does: its tile workers start while the file is read, so their start-up is over
const prestarted = {};
function prepareStartedWorkers(name, tiler, lib) {
  return async () => {
    const ready = Array.from({ length: workers }, () => startNodeTileWorker(lib));
    await Promise.all(ready.map((w) => w.ready));
    prestarted[name] = tiler.prestartedTileWorkers(() => ready.shift() ?? startNodeTileWorker(lib), workers);
  };
}
const baselineLib = path.join(tmp, 'baseline', 'tiler.js');

const contenders = [
  ['ours, 1 thread', () => tileWith(t.tileElevationGrid)],
  ...(baseline ? [['baseline, 1 thread', () => tileWith(baseline.tileElevationGrid)]] : []),
  ...(oneThread
    ? []
    : [
        [`ours, ${workers} workers`, () => tileInWorkers()],
        [`ours, ${workers} started`, () => tileInWorkers(prestarted.ours), prepareStartedWorkers('ours', t)],
        ...(baseline
          ? [[`baseline, ${workers} started`, () => tileInWorkers(prestarted.baseline, baseline), prepareStartedWorkers('baseline', baseline, baselineLib)]]
          : []),
      ]),
  ['before', () => tileWith(t.referenceTileElevationGrid)],
  ['raw martini', rawMartini],
];
const seconds = Object.fromEntries(contenders.map(([name]) => [name, []]));
// the process's CPU time, every thread's: what a run costs whatever else the machine runs
const cpuSeconds = Object.fromEntries(contenders.map(([name]) => [name, []]));
const systemSeconds = Object.fromEntries(contenders.map(([name]) => [name, []]));
for (let run = 0; run < runs; run++) {
  for (const [name, fn, prepare] of sideOrder(contenders, run)) {
    await prepare?.();
    globalThis.gc?.();
    const cpu = process.cpuUsage();
    const started = process.hrtime.bigint();
    await fn();
    seconds[name].push(Number(process.hrtime.bigint() - started) / 1e9);
    const used = process.cpuUsage(cpu);
    cpuSeconds[name].push((used.user + used.system) / 1e6);
    systemSeconds[name].push(used.system / 1e6);
  }
}
console.log(`${n} x ${n} seamount, ${runs} alternating runs`);
reportSamples({
  bench: 'tiler',
  figures: [
    { figure: 'tiling, wall', unit: 's', baseline: 'raw martini', samples: seconds },
    { figure: 'tiling, CPU of every thread', unit: 's', baseline: 'raw martini', samples: cpuSeconds },
  ],
});
for (const [name] of contenders) {
  const rates = seconds[name].map((x) => cells / x / 1e6);
  console.log(`${name.padEnd(20)} ${spread(rates, 1)} M cells/s; of the CPU in the system ${median(systemSeconds[name]).toFixed(2)} s`);
}

// memory of one one-thread run: the process's peak above the grid, and the page's share per level
// (each chunk as the import worker posts it and the page keeps it; a buffer held by several tiles counts once)
globalThis.gc?.();
const before = process.memoryUsage().rss;
let peak = before;
let tiles = 0;
const held = [0, 0, 0, 0, 0];
const sent = [0, 0, 0, 0, 0];
const seen = new WeakMap();
t.tileElevationGrid(grid, undefined, {
  meta(meta) {
    held.heights = meta.heightGrid.elevations.buffer.byteLength;
  },
  chunk(chunk) {
    const posted = t.chunkForPosting(chunk);
    posted.lods.forEach((lod, i) => {
      for (const a of [lod.positions, lod.indices, lod.elevations, lod.edgeFade]) sent[i] += a.byteLength;
    });
    t.chunkForKeeping(posted).lods.forEach((lod, i) => {
      for (const a of [lod.positions, lod.indices, lod.elevations, lod.edgeFade]) {
        // a tile's arrays may be views of one buffer: each view counts once, where it starts
        const views = seen.get(a.buffer) ?? new Set();
        seen.set(a.buffer, views);
        if (views.has(a.byteOffset)) continue;
        views.add(a.byteOffset);
        held[i] += a.byteLength;
      }
    });
    if (++tiles % 32 === 0) peak = Math.max(peak, process.memoryUsage().rss);
  },
});
peak = Math.max(peak, process.memoryUsage().rss);
const perCell = (xs) => xs.map((b) => (b / cells).toFixed(2)).join(', ');
console.log(`one-thread peak above the grid: ${((peak - before) / (n * n)).toFixed(1)} bytes per cell (${((peak - before) / 2 ** 20).toFixed(0)} MiB)`);
console.log(`page-held bytes per cell, levels [0, 1, 4, 12, 40] m: ${perCell(held)}; height grid ${(held.heights / cells).toFixed(2)}`);
console.log(`posted bytes per cell, same levels: ${perCell(sent)}`);
