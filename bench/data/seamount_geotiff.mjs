// A float32 GeoTIFF of a noisy seamount, written by GDAL from raw rows, for benches that need a
// realistic grid as the crew would import it. Needs gdal-bin.
import { execFileSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';

/** Writes `${base}.tif`, `side` × `side` cells of `step` degrees; answers the file's path. */
export function writeSeamountGeoTiff(base, side, step = 0.0005) {
  let seed = 7;
  const noise = () => (seed = (seed * 16807) % 2147483647) / 2147483647 - 0.5;
  const data = new Float32Array(side * side);
  for (let row = 0; row < side; row++) {
    // rows from the north, as GDAL stores them
    const r = side - 1 - row;
    for (let c = 0; c < side; c++) {
      const bump = Math.exp(-((c - 0.55 * side) ** 2 + (r - 0.45 * side) ** 2) / (2 * (side / 9) ** 2));
      data[row * side + c] = -4500 + 3200 * bump + 40 * Math.sin(c / 37 + r / 53) + noise();
    }
  }
  writeFileSync(`${base}.raw`, Buffer.from(data.buffer));
  writeFileSync(`${base}.hdr`, `ENVI\nsamples = ${side}\nlines = ${side}\nbands = 1\nheader offset = 0\ndata type = 4\ninterleave = bsq\nbyte order = 0\n`);
  const ullr = ['-28.5', String(37.2 + side * step), String(-28.5 + side * step), '37.2'];
  execFileSync('gdal_translate', ['-q', '-of', 'GTiff', '-a_srs', 'EPSG:4326', '-a_ullr', ...ullr, `${base}.raw`, `${base}.tif`], {
    env: { ...process.env, GDAL_PAM_ENABLED: 'NO' },
  });
  rmSync(`${base}.raw`);
  rmSync(`${base}.hdr`);
  return `${base}.tif`;
}
