// The files both byte-reply benches read: a 64 MB raster of noise-like bytes and a 124 MB XYZ
// text, written into the program's data folder; and the loopback server of the baseline, which
// answers the same files to fetch().
import { mkdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { serveStatic } from '../../tools/harness/staticServer.mjs';

const MB = 1024 * 1024;

export function writeByteFiles(dataDir) {
  mkdirSync(dataDir, { recursive: true });
  const raster = Buffer.alloc(64 * MB);
  for (let i = 0; i < raster.length; i++) raster[i] = (i * 7 + (i >> 11)) & 0xff;
  writeFileSync(join(dataDir, 'raster.tif'), raster);
  const lines = [];
  for (let i = 0, total = 0; total < 124 * MB; i++) {
    const line = `${(5 + i * 1e-5).toFixed(6)} ${(43 + i * 1e-6).toFixed(6)} -${1200 + (i % 700)}.5\n`;
    lines.push(line);
    total += line.length;
  }
  writeFileSync(join(dataDir, 'survey.xyz'), lines.join(''));
  return {
    raster: join(dataDir, 'raster.tif'),
    text: join(dataDir, 'survey.xyz'),
    sizes: { raster: statSync(join(dataDir, 'raster.tif')).size, text: statSync(join(dataDir, 'survey.xyz')).size },
  };
}

/** The same folder from a plain loopback server, fetchable from the host's origin. */
export const serveByteFiles = (dataDir) =>
  serveStatic(dataDir, { headers: { 'access-control-allow-origin': '*', 'cache-control': 'no-store' } });
