// Reading a shapefile of 100,000 survey lines (2 million vertices, UTM 31 N with its .prj and a
// two-field .dbf): parseShapefileSet against the bare read, the shapefile package and proj4 alone
// over the same bytes (every shape and record read, every vertex reprojected).
import path from 'node:path';
import proj4 from 'proj4';
import { openDbf, openShp } from 'shapefile';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';

const quick = process.env.BENCH_RUNS === '1';
const LINES = quick ? 10_000 : 100_000;
const POINTS = 20;
const PRJ =
  'PROJCS["WGS_1984_UTM_Zone_31N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],' +
  'PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],' +
  'PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",3.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]]';

function polylines(count, points) {
  const content = 4 + 32 + 4 + 4 + 4 + points * 16;
  const bytes = new Uint8Array(100 + count * (8 + content));
  const v = new DataView(bytes.buffer);
  v.setInt32(0, 9994, false);
  v.setInt32(24, bytes.length / 2, false);
  v.setInt32(28, 1000, true);
  v.setInt32(32, 3, true);
  [500000, 4790000, 520000, 4800000].forEach((b, i) => v.setFloat64(36 + i * 8, b, true));
  let at = 100;
  for (let r = 0; r < count; r++) {
    v.setInt32(at, r + 1, false);
    v.setInt32(at + 4, content / 2, false);
    const c = at + 8;
    v.setInt32(c, 3, true);
    const y0 = 4790000 + (r % 1000) * 10;
    const x0 = 500000 + Math.floor(r / 1000) * 200;
    [x0, y0, x0 + 190, y0].forEach((b, i) => v.setFloat64(c + 4 + i * 8, b, true));
    v.setInt32(c + 36, 1, true);
    v.setInt32(c + 40, points, true);
    v.setInt32(c + 44, 0, true);
    for (let p = 0; p < points; p++) {
      v.setFloat64(c + 48 + p * 16, x0 + p * 10, true);
      v.setFloat64(c + 56 + p * 16, y0 + (p % 2), true);
    }
    at += 8 + content;
  }
  return bytes;
}

function dbf(count) {
  const fields = [['LINE', 'C', 12], ['KP', 'N', 10]];
  const recordLength = 1 + fields.reduce((s, f) => s + f[2], 0);
  const headerLength = 32 + fields.length * 32 + 1;
  const bytes = new Uint8Array(headerLength + count * recordLength + 1).fill(0x20, headerLength);
  const v = new DataView(bytes.buffer);
  v.setUint8(0, 3);
  v.setUint32(4, count, true);
  v.setUint16(8, headerLength, true);
  v.setUint16(10, recordLength, true);
  const ascii = (s, at) => [...s].forEach((ch, i) => (bytes[at + i] = ch.charCodeAt(0)));
  fields.forEach(([name, type, length], i) => {
    bytes.fill(0, 32 + i * 32, 64 + i * 32);
    ascii(name, 32 + i * 32);
    ascii(type, 43 + i * 32);
    v.setUint8(48 + i * 32, length);
  });
  bytes[headerLength - 1] = 0x0d;
  for (let r = 0; r < count; r++) {
    const at = headerLength + r * recordLength;
    ascii(`L${r}`.padEnd(12), at + 1);
    ascii(String(r * 0.25).padStart(10), at + 13);
  }
  bytes[bytes.length - 1] = 0x1a;
  return bytes;
}

const shp = polylines(LINES, POINTS);
const attributes = dbf(LINES);
const { parseShapefileSet } = await importLibrary(path.resolve(import.meta.dirname, '../../web/layers/vector/parseShapefileSet.ts'));

async function bare() {
  const converter = proj4(PRJ, 'EPSG:4326');
  const shapes = await openShp(shp);
  const records = await openDbf(attributes, { encoding: 'utf-8' });
  const out = [];
  for (;;) {
    const [s, r] = await Promise.all([shapes.read(), records.read()]);
    if (s.done) break;
    out.push({ geometry: { type: s.value.type, coordinates: s.value.coordinates.map((p) => converter.forward(p)) }, properties: r.value });
  }
  return out;
}

await runBench({
  bench: 'shapefile read',
  runs: 7,
  figures: [
    {
      figure: `${LINES.toLocaleString('en-US')} lines, ${(LINES * POINTS).toLocaleString('en-US')} vertices`,
      baseline: 'shapefile + proj4 alone',
      warmup: 1,
      sides: [
        { name: 'parseShapefileSet', run: () => scriptTime(() => parseShapefileSet({ shp, dbf: attributes, prj: PRJ }, 'survey')) },
        { name: 'shapefile + proj4 alone', run: () => scriptTime(bare) },
      ],
    },
  ],
});
