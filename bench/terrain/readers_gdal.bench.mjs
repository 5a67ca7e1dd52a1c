// The terrain readers against GDAL 3.6 in process, on a noisy seamount: XYZ 2000 x 2000, and
// GeoTIFF (one-row strips, as gdal_translate writes them) and NetCDF-3 4000 x 4000 float32.
// In process: ours in this Node process (the file read from disk and made a grid, and the grid
// alone from bytes already in memory, as the import worker receives them) against GDAL's Open +
// ReadAsArray of the same file in one warm Python process (python3-gdal), alternating.
// Whole process: ours as a fresh Node process against gdal_translate -of ENVI as a fresh process.
// Run: node bench/terrain/readers_gdal.bench.mjs   (--runs N or BENCH_RUNS=N; 9 by default)
import { spawn, spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { performance } from 'node:perf_hooks';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';

console.log('baseline: GDAL 3.6 in process (python3-gdal Open + ReadAsArray, warm); whole processes: gdal_translate -of ENVI');
const here = import.meta.dirname;
const tmp = mkdtempSync(path.join(os.tmpdir(), 'velmora-readers-bench-'));
process.on('exit', () => rmSync(tmp, { recursive: true, force: true }));
const { code } = await buildLibrary({ entry: path.join(here, 'readers_entry.ts'), fileName: 'readers.mjs', oneFile: true });
const lib = path.join(tmp, 'readers.mjs');
writeFileSync(lib, code);
const r = await import(lib);

let seed = 7;
const noise = () => (seed = (seed * 16807) % 2147483647) / 2147483647 - 0.5;
const z = (c, row, n) => -4500 + 3200 * Math.exp(-((c - 0.55 * n) ** 2 + (row - 0.45 * n) ** 2) / (2 * (n / 9) ** 2)) + 40 * Math.sin(c / 37 + row / 53) + noise();

function writeXyz(file, n, step) {
  const fd = openSync(file, 'w');
  for (let row = 0; row < n; row++) {
    let block = '';
    for (let c = 0; c < n; c++) block += `${(-28.5 + c * step).toFixed(6)} ${(37.2 + row * step).toFixed(6)} ${z(c, row, n).toFixed(2)}\n`;
    writeSync(fd, block);
  }
  closeSync(fd);
}

const gdalEnv = { ...process.env, GDAL_PAM_ENABLED: 'NO' };
function wholeProcess(cmd, args) {
  const start = performance.now();
  const result = spawnSync(cmd, args, { stdio: ['ignore', 'ignore', 'pipe'], env: gdalEnv });
  const elapsed = performance.now() - start;
  if (result.status !== 0) throw new Error(`${cmd} failed: ${result.stderr}`);
  return elapsed;
}

function writeRasters(base, n, step) {
  // ENVI raw float32 rows from the north, then GeoTIFF and NetCDF-3 by GDAL
  const data = new Float32Array(n * n);
  for (let row = 0; row < n; row++) for (let c = 0; c < n; c++) data[row * n + c] = z(c, n - 1 - row, n);
  writeFileSync(`${base}.raw`, Buffer.from(data.buffer));
  writeFileSync(`${base}.hdr`, `ENVI\nsamples = ${n}\nlines = ${n}\nbands = 1\nheader offset = 0\ndata type = 4\ninterleave = bsq\nbyte order = 0\n`);
  const ullr = ['-28.5', String(37.2 + n * step), String(-28.5 + n * step), '37.2'];
  wholeProcess('gdal_translate', ['-q', '-of', 'GTiff', '-a_srs', 'EPSG:4326', '-a_ullr', ...ullr, `${base}.raw`, `${base}.tif`]);
  wholeProcess('gdal_translate', ['-q', '-of', 'netCDF', '-co', 'FORMAT=NC', `${base}.tif`, `${base}.nc`]);
}

/** The warm GDAL process: read(file) answers its Open + ReadAsArray time in ms. */
async function startGdal() {
  const child = spawn('/usr/bin/python3', [path.join(here, 'gdal_read_server.py')], { stdio: ['pipe', 'pipe', 'inherit'], env: gdalEnv });
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const next = async () => {
    const { value, done } = await lines.next();
    if (done) throw new Error('the GDAL process ended (is python3-gdal installed?)');
    return value;
  };
  if ((await next()) !== 'ready') throw new Error('the GDAL process did not start');
  return {
    read: async (file) => {
      child.stdin.write(`${file}\n`);
      return Number(await next());
    },
    close: () => child.stdin.end(),
  };
}

function gdalToEnvi(input) {
  const out = path.join(tmp, 'gdal-out.envi');
  rmSync(out, { force: true });
  rmSync(path.join(tmp, 'gdal-out.hdr'), { force: true });
  return wholeProcess('gdal_translate', ['-q', '-of', 'ENVI', input, out]);
}

const xyzFile = path.join(tmp, 'grid.xyz');
writeXyz(xyzFile, 2000, 0.0005);
const base = path.join(tmp, 'grid');
writeRasters(base, 4000, 0.0005);
const mapping = { lonColumn: 0, latColumn: 1, elevationColumn: 2 };
// as the import worker calls them: the bytes are the reader's own, so it may keep the heights in them
const read = {
  xyz: (text) => r.gridWgs84Points(r.readXyzPoints(text, 'space', false, mapping), 'grid.xyz'),
  geotiff: (bytes) => r.readGeoTiffGrid(bytes, 'grid.tif', true, true),
  netcdf: (bytes) => r.readNetcdfGrid(bytes, 'grid.nc', true, true),
};
const load = (format) => (format === 'xyz' ? readFileSync(xyzFile, 'utf8') : readFileSync(files[format]));
const files = { xyz: xyzFile, geotiff: `${base}.tif`, netcdf: `${base}.nc` };
const titles = { xyz: 'XYZ 2000 x 2000', geotiff: 'GeoTIFF 4000 x 4000 float32', netcdf: 'NetCDF-3 4000 x 4000 float32' };
const gdal = await startGdal();
const inProcess = 'GDAL in process';
const gdalProcess = 'gdal_translate process';
try {
  await runBench({
    bench: 'terrain readers',
    runs: 9,
    figures: [
      ...Object.keys(files).map((format) => ({
        figure: `${titles[format]}, in process`,
        baseline: inProcess,
        warmup: 2,
        sides: [
          { name: 'ours, file read + grid', run: () => (globalThis.gc?.(), scriptTime(() => read[format](load(format)))) },
          {
            name: 'ours, grid from bytes in memory',
            run: () => {
              globalThis.gc?.();
              const input = load(format);
              return scriptTime(() => read[format](input));
            },
          },
          { name: inProcess, run: () => gdal.read(files[format]) },
        ],
      })),
      ...Object.keys(files).map((format) => ({
        figure: `${titles[format]}, whole process`,
        baseline: gdalProcess,
        warmup: 1,
        sides: [
          { name: 'ours whole process', run: () => wholeProcess(process.execPath, [path.join(here, 'read_grid_process.mjs'), lib, format, files[format]]) },
          { name: gdalProcess, run: () => gdalToEnvi(files[format]) },
        ],
      })),
    ],
  });
} finally {
  gdal.close();
}
