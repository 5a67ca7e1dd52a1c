// The readers beside GDAL, side by side in one run: XYZ 2000 x 2000 and
// GeoTIFF and NetCDF-3 4000 x 4000 float32 of a noisy seamount. Ours in-process
// from bytes or text already in memory, and as a whole process reading the
// file; GDAL as gdal_translate -of ENVI from file to file, its output removed
// before each run. Alternating, several runs, min/median/max. The one-pass XYZ
// reader also runs beside the reader before it. Needs gdal-bin.
// Run: node bench/terrain/readers_vs_gdal.mjs [runs]
import { spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { benchRuns } from '../lib/args.mjs';
import { runBench } from '../lib/bench.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = benchRuns(process.argv[2], 5);
const tmp = mkdtempSync(path.join(os.tmpdir(), 'velmora-readers-bench-'));
process.on('exit', () => rmSync(tmp, { recursive: true, force: true }));
// On disk too: the whole-process side imports it in a process of its own.
const lib = path.join(tmp, 'readers.mjs');
writeFileSync(lib, (await buildLibrary({ entry: path.join(here, 'readers_entry.ts'), fileName: 'readers.mjs', oneFile: true })).code);
const r = await import(lib);

let seed = 7;
const noise = () => ((seed = (seed * 16807) % 2147483647) / 2147483647 - 0.5);
const z = (c, r, n) => -4500 + 3200 * Math.exp(-((c - 0.55 * n) ** 2 + (r - 0.45 * n) ** 2) / (2 * (n / 9) ** 2)) + 40 * Math.sin(c / 37 + r / 53) + noise();

function writeXyz(file, n, step) {
  const fd = openSync(file, 'w');
  for (let row = 0; row < n; row++) {
    let block = '';
    for (let c = 0; c < n; c++) block += `${(-28.5 + c * step).toFixed(6)} ${(37.2 + row * step).toFixed(6)} ${z(c, row, n).toFixed(2)}\n`;
    writeSync(fd, block);
  }
  closeSync(fd);
}

function run(cmd, args) {
  const started = process.hrtime.bigint();
  const result = spawnSync(cmd, args, { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, GDAL_PAM_ENABLED: 'NO' } });
  if (result.status !== 0) throw new Error(`${cmd} failed: ${result.stderr}`);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

function writeRasters(base, n, step) {
  // ENVI raw float32 rows from the north, then GeoTIFF and NetCDF-3 by GDAL
  const data = new Float32Array(n * n);
  for (let row = 0; row < n; row++) for (let c = 0; c < n; c++) data[row * n + c] = z(c, n - 1 - row, n);
  writeFileSync(`${base}.raw`, Buffer.from(data.buffer));
  writeFileSync(`${base}.hdr`, `ENVI\nsamples = ${n}\nlines = ${n}\nbands = 1\nheader offset = 0\ndata type = 4\ninterleave = bsq\nbyte order = 0\n`);
  const ullr = ['-28.5', String(37.2 + n * step), String(-28.5 + n * step), '37.2'];
  run('gdal_translate', ['-q', '-of', 'GTiff', '-a_srs', 'EPSG:4326', '-a_ullr', ...ullr, `${base}.raw`, `${base}.tif`]);
  run('gdal_translate', ['-q', '-of', 'netCDF', '-co', 'FORMAT=NC', `${base}.tif`, `${base}.nc`]);
}

async function seconds(fn) {
  const started = process.hrtime.bigint();
  await fn();
  return Number(process.hrtime.bigint() - started) / 1e9;
}

function gdal(input) {
  const out = path.join(tmp, 'gdal-out.envi');
  rmSync(out, { force: true });
  rmSync(`${out}.hdr`, { force: true });
  rmSync(path.join(tmp, 'gdal-out.hdr'), { force: true });
  return run('gdal_translate', ['-q', '-of', 'ENVI', input, out]);
}

const xyzFile = path.join(tmp, 'grid.xyz');
writeXyz(xyzFile, 2000, 0.0005);
const base = path.join(tmp, 'grid');
writeRasters(base, 4000, 0.0005);
const text = readFileSync(xyzFile, 'utf8');
const tif = readFileSync(`${base}.tif`);
const nc = readFileSync(`${base}.nc`);
const mapping = { lonColumn: 0, latColumn: 1, elevationColumn: 2 };

const cases = [
  {
    name: 'XYZ 2000 x 2000',
    contenders: {
      'ours in-process': () => r.gridWgs84Points(r.readXyzPoints(text, 'space', false, mapping), 'grid.xyz'),
      'before in-process': () => r.referenceGridWgs84Points(r.referenceReadXyzPoints(text, 'space', false, mapping), 'grid.xyz'),
      'ours whole process': () => run(process.execPath, [path.join(here, 'read_grid_process.mjs'), lib, 'xyz', xyzFile]),
      'GDAL file to file': () => gdal(xyzFile),
    },
  },
  {
    name: 'GeoTIFF 4000 x 4000 float32',
    contenders: {
      'ours in-process': () => r.readGeoTiffGrid(tif, 'grid.tif'),
      'ours whole process': () => run(process.execPath, [path.join(here, 'read_grid_process.mjs'), lib, 'geotiff', `${base}.tif`]),
      'GDAL file to file': () => gdal(`${base}.tif`),
    },
  },
  {
    name: 'NetCDF-3 4000 x 4000 float32 (GDAL-written CF)',
    contenders: {
      'ours in-process': () => r.readNetcdfGrid(nc, 'grid.nc'),
      'ours whole process': () => run(process.execPath, [path.join(here, 'read_grid_process.mjs'), lib, 'netcdf', `${base}.nc`]),
      'GDAL file to file': () => gdal(`${base}.nc`),
    },
  },
];

await runBench({
  bench: 'terrain readers against GDAL',
  runs,
  figures: cases.map(({ name, contenders }) => ({
    figure: name,
    unit: 's',
    baseline: 'GDAL file to file',
    sides: Object.entries(contenders).map(([side, fn]) => ({
      name: side,
      run: () => {
        globalThis.gc?.();
        return seconds(fn);
      },
    })),
  })),
});
