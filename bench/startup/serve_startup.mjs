// Start-up in serve mode: exec of the host to the page's first bridge reply in Chromium, against
// Chromium loading the same built page from a plain static file server, in the same run.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { startServeHost } from '../lib/serveHost.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';

const root = resolve(import.meta.dirname, '../..');
const host = process.env.VELMORA3_BIN ?? join(root, 'build/velmora3-test-host');
const runs = Number(process.env.RUNS ?? 7);
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css' };

function startHost() {
  const home = mkdtempSync(join(tmpdir(), 'velmora-bench-'));
  const { url, child } = startServeHost(home, { binary: host });
  return { url, stop: () => { child.kill('SIGTERM'); rmSync(home, { recursive: true, force: true }); } };
}

function startStaticServer() {
  const dist = join(root, 'dist');
  const server = createServer((req, res) => {
    const path = join(dist, new URL(req.url, 'http://x').pathname);
    try {
      if (!statSync(path).isFile()) throw new Error('not a file');
      res.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream' });
      res.end(readFileSync(path));
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

async function timeHost() {
  const start = performance.now();
  const { url, stop } = startHost();
  const browser = await launchChromium({ args });
  const page = await browser.newPage();
  await page.goto(await url);
  await page.evaluate(() => window.__VELMORA_IPC__.invoke('plugin:app|version'));
  const elapsed = performance.now() - start;
  await browser.close();
  stop();
  return elapsed;
}

async function timeStatic() {
  const start = performance.now();
  const server = await startStaticServer();
  const browser = await launchChromium({ args });
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.evaluate(() => document.readyState);
  const elapsed = performance.now() - start;
  await browser.close();
  server.close();
  return elapsed;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
await timeHost();
await timeStatic();
const hostTimes = [], staticTimes = [];
for (let i = 0; i < runs; i += 1) {
  hostTimes.push(await timeHost());
  staticTimes.push(await timeStatic());
}
const h = median(hostTimes), s = median(staticTimes);
console.log(`serve start-up to first bridge reply (median of ${runs}): velmora3 --serve + Chromium ${h.toFixed(0)} ms, ` +
  `static file server + Chromium ${s.toFixed(0)} ms, ratio ${(h / s).toFixed(2)}`);
