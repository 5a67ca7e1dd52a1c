// The same figures in the desktop window (WebKitGTK under Xvfb): a 64 MB file through
// plugin:fs|read_file against fetch().arrayBuffer() from a loopback static server, and a 124 MB
// text through read_text_file against fetch().text(), alternating, several runs each.
import { spawn } from 'node:child_process';
import { createReadStream, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { hostEnv } from '../../tools/harness/environment.mjs';

const root = resolve(import.meta.dirname, '../..');
const hostBinary = process.env.VELMORA3_BIN ?? join(root, 'build/velmora3-test-host');
const RUNS = Number(process.env.RUNS ?? 7);
const MB = 1024 * 1024;

const home = mkdtempSync(join(tmpdir(), 'velmora-bytes-desktop-'));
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

const files = createServer((request, response) => {
  const name = request.url === '/raster.tif' ? 'raster.tif' : 'survey.xyz';
  response.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store' });
  createReadStream(join(data, name)).pipe(response);
});
await new Promise((done) => files.listen(0, '127.0.0.1', done));
const origin = `http://127.0.0.1:${files.address().port}`;

// Runs in the page: each pair alternating, the figures logged as one JSON line.
const probe = `(async () => {
  const ipc = window.__VELMORA_IPC__;
  const time = async (body) => { const start = performance.now(); await body(); return performance.now() - start; };
  const calls = {
    read_file: () => ipc.invoke('plugin:fs|read_file', { path: ${JSON.stringify(join(data, 'raster.tif'))} }),
    fetch: () => fetch('${origin}/raster.tif', { cache: 'no-store' }).then((r) => r.arrayBuffer()),
    read_text_file: () => ipc.invoke('plugin:fs|read_text_file', { path: ${JSON.stringify(join(data, 'survey.xyz'))} }),
    fetch_text: () => fetch('${origin}/survey.xyz', { cache: 'no-store' }).then((r) => r.text()),
  };
  const out = {};
  try {
    for (const [ours, base] of [['read_file', 'fetch'], ['read_text_file', 'fetch_text']]) {
      await calls[ours]();
      await calls[base]();
      out[ours] = [];
      out[base] = [];
      for (let run = 0; run < ${RUNS}; run++) {
        out[ours].push(await time(calls[ours]));
        out[base].push(await time(calls[base]));
      }
    }
  } catch (error) {
    out.error = String(error);
  }
  await ipc.invoke('test_log', { text: JSON.stringify(out) });
  await ipc.invoke('test_exit');
})();`;

const displayFile = join(home, 'display');
const xvfb = spawn('sh', ['-c', `exec Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>${displayFile}`], { stdio: 'ignore' });
for (let n = 0; n < 100 && !(existsSync(displayFile) && readFileSync(displayFile, 'utf8').trim()); n++) await new Promise((r) => setTimeout(r, 100));
const display = `:${readFileSync(displayFile, 'utf8').trim()}`;
const log = join(home, 'page.log');
const env = hostEnv(home, { DISPLAY: display, VELMORA3_TEST_LOG: log, VELMORA3_TEST_EVAL: probe });
const host = spawn(hostBinary, [], { env, stdio: 'ignore' });
await new Promise((done) => host.once('exit', done));
xvfb.kill();
files.close();

const result = JSON.parse(readFileSync(log, 'utf8').trim().split('\n').pop());
rmSync(home, { recursive: true, force: true });
if (result.error) throw new Error(`The desktop probe failed: ${result.error}`);
const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
};
const shown = ({ min, median, max }) => `min ${min.toFixed(0)} / median ${median.toFixed(0)} / max ${max.toFixed(0)} ms`;
for (const [name, ours, base] of [['64 MB file', 'read_file', 'fetch'], ['124 MB text', 'read_text_file', 'fetch_text']]) {
  const o = stats(result[ours]);
  const b = stats(result[base]);
  console.log(`${name}, desktop, ${RUNS} runs`);
  console.log(`  plugin:fs|${ours}: ${shown(o)}`);
  console.log(`  fetch from a loopback server: ${shown(b)}`);
  console.log(`  ratio of medians: ${(o.median / b.median).toFixed(2)}x`);
}
