// What a reopening decodes per mosaic: one 4096 × 4096 RGB mosaic (a smooth seabed-like picture
// with grain, stored as a DEFLATE GeoTIFF by gdal_translate) drawn from its lossless WebP preview,
// against reading the GeoTIFF again, both in this process (script time). The preview is encoded
// once, at the effort the program stores, before the runs.
//   node bench/layers/imagery_reopen.bench.mjs [--runs N]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';

const SIDE = 4096;
const lib = await importLibrary(path.resolve(import.meta.dirname, 'imagery_entry.ts'));
const wasm = (dir, file) =>
  new WebAssembly.Module(readFileSync(path.resolve(import.meta.dirname, `../../node_modules/@jsquash/webp/codec/${dir}/${file}`)));
lib.initImageryCodecs({ encoder: wasm('enc', 'webp_enc_simd.wasm'), decoder: wasm('dec', 'webp_dec.wasm') });

const dir = mkdtempSync(path.join(tmpdir(), 'velmora-bench-imagery-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
// A binary PPM: bands of colour across the picture, with a little grain so it compresses as a survey would.
const header = Buffer.from(`P6\n${SIDE} ${SIDE}\n255\n`);
const pixels = Buffer.alloc(SIDE * SIDE * 3);
let seed = 7;
for (let y = 0, i = 0; y < SIDE; y++)
  for (let x = 0; x < SIDE; x++, i += 3) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    const grain = (seed >> 16) & 15;
    pixels[i] = (x >> 4) % 200 + grain;
    pixels[i + 1] = (y >> 4) % 180 + grain;
    pixels[i + 2] = ((x + y) >> 5) % 150 + grain;
  }
writeFileSync(path.join(dir, 'mosaic.ppm'), Buffer.concat([header, pixels]));
execFileSync('gdal_translate', ['-q', '-co', 'COMPRESS=DEFLATE', '-a_srs', 'EPSG:4326', '-a_ullr', '5.0', '43.04', '5.04', '43.0',
  path.join(dir, 'mosaic.ppm'), path.join(dir, 'mosaic.tif')], { env: { ...process.env, GDAL_PAM_ENABLED: 'NO' } });
const tiff = new Uint8Array(readFileSync(path.join(dir, 'mosaic.tif')));
const decoded = await lib.readGeoTiffImagery(tiff, 'mosaic.tif');
const webp = await lib.encodeImageryPreview(decoded);
console.log(`mosaic ${SIDE} × ${SIDE}: GeoTIFF ${(tiff.length / 2 ** 20).toFixed(1)} MiB, preview ${(webp.length / 2 ** 20).toFixed(1)} MiB`);

let sink = 0;
await runBench({
  bench: 'imagery reopening',
  runs: 7,
  figures: [
    {
      figure: `one ${SIDE}² mosaic decoded`,
      baseline: 'GeoTIFF read again',
      warmup: 1,
      sides: [
        { name: 'WebP preview', run: () => scriptTime(async () => void (sink += (await lib.decodeImageryPreview(webp)).rgba[0])) },
        { name: 'GeoTIFF read again', run: () => scriptTime(async () => void (sink += (await lib.readGeoTiffImagery(tiff, 'mosaic.tif')).rgba[0])) },
      ],
    },
  ],
});
if (sink < 0) console.log(sink);
