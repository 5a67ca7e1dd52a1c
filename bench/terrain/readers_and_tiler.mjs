// Figures of the terrain import: the reader stage (XYZ 2000x2000, GeoTIFF and
// NetCDF-3 4000x4000) beside GDAL translating the same files to an
// uncompressed raster in the same run, then the tiling stage on its own
// (cells per second, peak memory of this process standing in for the worker,
// bytes of the mesh the page keeps). Needs gdal-bin. Run: node bench/terrain/readers_and_tiler.mjs
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, openSync, writeSync, closeSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const tmp = mkdtempSync(path.join(os.tmpdir(), 'velmora-terrain-bench-'));
process.on('exit', () => rmSync(tmp, { recursive: true, force: true }));

async function loadTerrain() {
  await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      outDir: path.join(tmp, 'lib'),
      lib: { entry: path.join(here, 'bench_entry.ts'), formats: ['es'], fileName: 'terrain' },
      minify: false,
    },
  });
  return import(path.join(tmp, 'lib', 'terrain.js'));
}

const z = (c, r) => -1000 + 200 * Math.sin(c / 50) * Math.cos(r / 70) + 0.01 * c;

function writeXyz(file, n, step) {
  const fd = openSync(file, 'w');
  for (let r = 0; r < n; r++) {
    let block = '';
    for (let c = 0; c < n; c++) block += `${(5 + c * step).toFixed(6)} ${(43 + r * step).toFixed(6)} ${z(c, r).toFixed(2)}\n`;
    writeSync(fd, block);
  }
  closeSync(fd);
}

function writeRaster(base, n, step) {
  // ENVI raw float32 rows from the north, then GeoTIFF and NetCDF-3 by GDAL
  const data = new Float32Array(n * n);
  for (let r = 0; r < n; r++) for (let c = 0; c < n; c++) data[r * n + c] = z(c, n - 1 - r);
  writeFileSync(`${base}.raw`, Buffer.from(data.buffer));
  writeFileSync(`${base}.hdr`, `ENVI\nsamples = ${n}\nlines = ${n}\nbands = 1\nheader offset = 0\ndata type = 4\ninterleave = bsq\nbyte order = 0\n`);
  const ullr = ['5', String(43 + n * step), String(5 + n * step), '43'];
  run('gdal_translate', ['-q', '-of', 'GTiff', '-a_srs', 'EPSG:4326', '-a_ullr', ...ullr, `${base}.raw`, `${base}.tif`]);
  run('gdal_translate', ['-q', '-of', 'netCDF', '-co', 'FORMAT=NC', `${base}.tif`, `${base}.nc`]);
}

function run(cmd, args) {
  const started = process.hrtime.bigint();
  const result = spawnSync(cmd, args, { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, GDAL_PAM_ENABLED: 'NO' } });
  if (result.status !== 0) throw new Error(`${cmd} failed: ${result.stderr}`);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

function timed(fn) {
  const started = process.hrtime.bigint();
  const value = fn();
  return Promise.resolve(value).then((v) => [v, Number(process.hrtime.bigint() - started) / 1e9]);
}

function gdalToRaw(input) {
  const out = path.join(tmp, `out-${path.basename(input)}.envi`);
  const seconds = run('gdal_translate', ['-q', '-of', 'ENVI', input, out]);
  rmSync(out, { force: true });
  return seconds;
}

const t = await loadTerrain();
const mb = (bytes) => `${(bytes / 2 ** 20).toFixed(0)} MiB`;

console.log('== reader stage (ours: bytes or text in memory -> ElevationGrid; GDAL: file -> uncompressed ENVI)');
const xyzFile = path.join(tmp, 'grid.xyz');
writeXyz(xyzFile, 2000, 0.0005);
const rasterBase = path.join(tmp, 'grid');
writeRaster(rasterBase, 4000, 0.00025);

const text = readFileSync(xyzFile, 'utf8');
const [xyzGrid, xyzSeconds] = await timed(() => {
  const points = t.readXyzPoints(text, 'space', false, { lonColumn: 0, latColumn: 1, elevationColumn: 2 });
  return t.gridWgs84Points(points, 'grid.xyz');
});
const gdalXyz = gdalToRaw(xyzFile);
console.log(`XYZ 2000x2000 (4,000,000 lines, ${mb(text.length)}): ours ${xyzSeconds.toFixed(2)} s, GDAL ${gdalXyz.toFixed(2)} s (${xyzGrid.width}x${xyzGrid.height})`);

const tif = readFileSync(`${rasterBase}.tif`);
const [tifGrid, tifSeconds] = await timed(() => t.readGeoTiffGrid(tif, 'grid.tif'));
const gdalTif = gdalToRaw(`${rasterBase}.tif`);
console.log(`GeoTIFF 4000x4000 float32 (${mb(tif.length)}): ours ${tifSeconds.toFixed(2)} s, GDAL ${gdalTif.toFixed(2)} s (${tifGrid.width}x${tifGrid.height})`);

const nc = readFileSync(`${rasterBase}.nc`);
const [ncGrid, ncSeconds] = await timed(() => t.readNetcdfGrid(nc, 'grid.nc'));
const gdalNc = gdalToRaw(`${rasterBase}.nc`);
console.log(`NetCDF-3 4000x4000 float32 (${mb(nc.length)}): ours ${ncSeconds.toFixed(2)} s, GDAL ${gdalNc.toFixed(2)} s (${ncGrid.width}x${ncGrid.height})`);

console.log('== tiling stage');
for (const [name, grid] of [['2000x2000', xyzGrid], ['4000x4000', tifGrid]]) {
  globalThis.gc?.();
  const rssBefore = process.memoryUsage().rss;
  let peak = rssBefore;
  let kept = 0;
  let tiles = 0;
  const [, seconds] = await timed(() =>
    t.tileElevationGrid(grid, undefined, {
      meta(meta) {
        kept += meta.heightGrid.elevations.byteLength;
      },
      chunk(chunk) {
        tiles++;
        for (const lod of chunk.lods) kept += lod.positions.byteLength + lod.indices.byteLength + lod.elevations.byteLength + lod.edgeFade.byteLength;
        if (tiles % 64 === 0) peak = Math.max(peak, process.memoryUsage().rss);
      },
    }),
  );
  peak = Math.max(peak, process.memoryUsage().rss);
  const cells = (grid.width - 1) * (grid.height - 1);
  console.log(
    `${name}: ${tiles} tiles in ${seconds.toFixed(2)} s, ${(cells / seconds / 1e6).toFixed(2)} M cells/s; ` +
      `worker-side peak RSS ${mb(peak)} (grid already in memory, tiles dropped once sent); mesh the page keeps ${mb(kept)}`,
  );
}
console.log(`size cap: ${t.MAX_GRID_CELLS.toLocaleString('en-US')} nodes`);
