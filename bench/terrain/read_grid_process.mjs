// One whole process for the reader figures: start, read the file from disk, build the grid, exit.
// Run by readers_gdal.bench.mjs: node read_grid_process.mjs <built readers> <xyz|geotiff|netcdf> <file>
import { readFileSync } from 'node:fs';
import path from 'node:path';

const [lib, format, file] = process.argv.slice(2);
const r = await import(lib);
const name = path.basename(file);
let grid;
if (format === 'xyz') {
  grid = r.gridWgs84Points(r.readXyzPoints(readFileSync(file, 'utf8'), 'space', false, { lonColumn: 0, latColumn: 1, elevationColumn: 2 }), name);
} else {
  const bytes = readFileSync(file);
  // the bytes are this process's own, as they are the import worker's
  grid = format === 'geotiff' ? await r.readGeoTiffGrid(bytes, name, true, true) : r.readNetcdfGrid(bytes, name, true, true);
}
if (!(grid.width > 1)) process.exit(1);
