import { fromArrayBuffer } from 'geotiff';
import { readFileSync } from 'node:fs';
const b = readFileSync('tests/fixtures/terrain/geotiff/local_grid.tif');
const t = await fromArrayBuffer(b.buffer.slice(b.byteOffset, b.byteOffset + b.byteLength));
console.log((await t.getImage(0)).getGeoKeys());
