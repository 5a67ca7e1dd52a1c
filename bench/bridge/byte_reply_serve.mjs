// Bytes into the page through the loopback backend in headless Chromium: a 64 MB file through
// plugin:fs|read_file against fetch().arrayBuffer() of the same file from a loopback static
// server in the same browser, and a 124 MB text through read_text_file against fetch().text(),
// alternating, several runs each.
import { spawn } from 'node:child_process';
import { createReadStream, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { hostEnv } from '../../tools/harness/environment.mjs';

const root = resolve(import.meta.dirname, '../..');
const hostBinary = process.env.VELMORA3_BIN ?? join(root, 'build/velmora3-test-host');
const RUNS = Number(process.env.RUNS ?? 7);
const MB = 1024 * 1024;

const home = mkdtempSync(join(tmpdir(), 'velmora-bytes-'));
const data = join(home, '.local/share/com.velmora3.app');
mkdirSync(data, { recursive: true });
const raster = Buffer.alloc(64 * MB);
for (let i = 0; i < raster.length; i++) raster[i] = (i * 7 + (i >> 11)) & 0xff;
writeFileSync(join(data, 'raster.tif'), raster);
const lines = [];
for (let i = 0, total = 0; total < 124 * MB; i++) {
  const line = `${(5 + i * 1e-5).toFixed(6)} ${(43 + i * 1e-6).toFixed(6)} -${1200 + (i % 700)}.5\n`;
  lines.push(line);
  total += line.length;
}
writeFileSync(join(data, 'survey.xyz'), lines.join(''));
const sizes = { raster: statSync(join(data, 'raster.tif')).size, text: statSync(join(data, 'survey.xyz')).size };

// The baseline: the same files from a plain loopback server.
const files = createServer((request, response) => {
  const name = request.url === '/raster.tif' ? 'raster.tif' : 'survey.xyz';
  response.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store' });
  createReadStream(join(data, name)).pipe(response);
});
await new Promise((done) => files.listen(0, '127.0.0.1', done));
const filesOrigin = `http://127.0.0.1:${files.address().port}`;

const env = hostEnv(home);
const child = spawn(hostBinary, ['--serve', '--port', '0'], { env, stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((done) => {
  let text = '';
  child.stdout.on('data', (chunk) => {
    text += chunk;
    const line = text.split('\n').find((l) => l.startsWith('main '));
    if (line) done(line.slice(5).trim());
  });
});
const browser = await launchChromium({ args: ['--disable-gpu', '--disable-background-networking', '--no-first-run'] });
const page = await browser.newPage();
await page.goto(url);
await page.waitForFunction(() => window.__VELMORA_IPC__ !== undefined);

const timed = (kind, file) =>
  page.evaluate(async ([kind, file, origin]) => {
    const ipc = window.__VELMORA_IPC__;
    const start = performance.now();
    let size;
    if (kind === 'read_file') size = (await ipc.invoke('plugin:fs|read_file', { path: file })).length;
    else if (kind === 'read_text_file') size = (await ipc.invoke('plugin:fs|read_text_file', { path: file })).length;
    else if (kind === 'fetch') size = (await (await fetch(`${origin}/raster.tif`, { cache: 'no-store' })).arrayBuffer()).byteLength;
    else size = (await (await fetch(`${origin}/survey.xyz`, { cache: 'no-store' })).text()).length;
    return { ms: performance.now() - start, size };
  }, [kind, file, filesOrigin]);

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
};
const shown = ({ min, median, max }) => `min ${min.toFixed(0)} / median ${median.toFixed(0)} / max ${max.toFixed(0)} ms`;

const pairs = [
  { name: `64 MB file (${sizes.raster} bytes)`, ours: ['read_file', join(data, 'raster.tif')], base: ['fetch'] },
  { name: `124 MB text (${sizes.text} bytes)`, ours: ['read_text_file', join(data, 'survey.xyz')], base: ['fetch_text'] },
];
for (const pair of pairs) {
  const ours = [];
  const base = [];
  await timed(...pair.ours);
  await timed(...pair.base);
  for (let run = 0; run < RUNS; run++) {
    // Alternating, so drift in the machine's load falls on both.
    const a = await timed(...pair.ours);
    const b = await timed(...pair.base);
    ours.push(a.ms);
    base.push(b.ms);
  }
  const o = stats(ours);
  const b = stats(base);
  console.log(`${pair.name}, serve, ${RUNS} runs`);
  console.log(`  plugin:fs|${pair.ours[0]}: ${shown(o)}`);
  console.log(`  fetch from a loopback server: ${shown(b)}`);
  console.log(`  ratio of medians: ${(o.median / b.median).toFixed(2)}x`);
}

await browser.close();
child.kill('SIGTERM');
files.close();
rmSync(home, { recursive: true, force: true });
