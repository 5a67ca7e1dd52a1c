// The sources the whole-trip benches import: a gridded survey text of about a given size, or an
// uncompressed single-band WGS84 GeoTIFF of float32 or float64 heights.
// Run: node bench/terrain/trip_sources.mjs <text:<MB> | f32:<side> | f64:<side>> <folder>  (prints the file)
import { closeSync, openSync, writeSync } from 'node:fs';
import path from 'node:path';

// A gridded survey of about `bytes`, 5,000 columns wide (lon lat depth, 26 bytes a row).
export function writeWideSurvey(file, bytes) {
  const fd = openSync(file, 'w');
  let written = 0;
  let row = 0;
  while (written < bytes) {
    let block = row === 0 ? 'lon lat depth\n' : '';
    for (let i = 0; i < 20_000; i++, row++) block += `${(5 + (row % 5000) * 0.0002).toFixed(5)} ${(43 + Math.floor(row / 5000) * 0.0002).toFixed(5)} ${(20 + (row % 97) * 0.1).toFixed(2)}\n`;
    writeSync(fd, block);
    written += block.length;
  }
  closeSync(fd);
}

// An uncompressed single-strip WGS84 GeoTIFF of float32 or float64 heights.
export function writeGeoTiff(file, side, bits) {
  const tags = [];
  const extra = [];
  let extraAt = 8 + 2 + 14 * 12 + 4;
  const add = (tag, type, count, value) => tags.push({ tag, type, count, value });
  const addDoubles = (tag, values) => {
    const b = Buffer.alloc(values.length * 8);
    values.forEach((v, i) => b.writeDoubleLE(v, i * 8));
    add(tag, 12, values.length, extraAt);
    extra.push(b);
    extraAt += b.length;
  };
  const addShorts = (tag, values) => {
    const b = Buffer.alloc(values.length * 2);
    values.forEach((v, i) => b.writeUInt16LE(v, i * 2));
    add(tag, 3, values.length, extraAt);
    extra.push(b);
    extraAt += b.length;
  };
  const step = 0.0002;
  addDoubles(33550, [step, step, 0]);
  addDoubles(33922, [0, 0, 0, 5, 43 + side * step, 0]);
  addShorts(34735, [1, 1, 0, 3, 1024, 0, 1, 2, 1025, 0, 1, 1, 2048, 0, 1, 4326]);
  const dataAt = Math.ceil(extraAt / 8) * 8;
  const bytes = side * side * (bits / 8);
  add(256, 4, 1, side);
  add(257, 4, 1, side);
  add(258, 3, 1, bits);
  add(259, 3, 1, 1);
  add(262, 3, 1, 1);
  add(273, 4, 1, dataAt);
  add(277, 3, 1, 1);
  add(278, 4, 1, side);
  add(279, 4, 1, bytes);
  add(284, 3, 1, 1);
  add(339, 3, 1, 3);
  tags.sort((a, b) => a.tag - b.tag);
  const head = Buffer.alloc(dataAt);
  head.write('II*\0', 0, 'latin1');
  head.writeUInt32LE(8, 4);
  head.writeUInt16LE(tags.length, 8);
  tags.forEach((t, i) => {
    const at = 10 + i * 12;
    head.writeUInt16LE(t.tag, at);
    head.writeUInt16LE(t.type, at + 2);
    head.writeUInt32LE(t.count, at + 4);
    if (t.type === 3 && t.count === 1) head.writeUInt16LE(t.value, at + 8);
    else head.writeUInt32LE(t.value, at + 8);
  });
  head.writeUInt32LE(0, 10 + tags.length * 12);
  Buffer.concat(extra).copy(head, 8 + 2 + 14 * 12 + 4);
  const fd = openSync(file, 'w');
  writeSync(fd, head);
  const rows = bits === 32 ? new Float32Array(side * 100) : new Float64Array(side * 100);
  for (let r = 0; r < side; r += 100) {
    for (let i = 0; i < rows.length; i++) rows[i] = -20 - 10 * Math.sin((r + i / side) / 300) * Math.cos((i % side) / 300);
    writeSync(fd, new Uint8Array(rows.buffer, 0, Math.min(100, side - r) * side * (bits / 8)));
  }
  closeSync(fd);
}

export function makeTripSource(asked, dir) {
  const [kind, amount] = asked.split(':');
  if (kind === 'text') {
    const file = path.join(dir, `survey_${amount}mb.xyz`);
    writeWideSurvey(file, Number(amount) * 1_000_000);
    return file;
  }
  const file = path.join(dir, `grid_${kind}_${amount}.tif`);
  writeGeoTiff(file, Number(amount), kind === 'f64' ? 64 : 32);
  return file;
}

if (process.argv[1] === import.meta.filename) console.log(makeTripSource(process.argv[2], process.argv[3]));
