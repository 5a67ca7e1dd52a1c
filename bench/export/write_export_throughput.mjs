// `write_export_file` of a 50 MB payload from the page to disk through the bridge, serve mode,
// in MB/s of payload, beside a plain node write of the same bytes in the same run.
// Run: VELMORA3_BIN=build-<x>/velmora3-test-host node bench/export/write_export_throughput.mjs
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServeHost } from '../lib/serveHost.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';

const root = resolve(import.meta.dirname, '../..');
const host = process.env.VELMORA3_BIN ?? join(root, 'build/velmora3-test-host');
const runs = Number(process.env.RUNS ?? 5);
const size = Number(process.env.MEGABYTES ?? 50) * 1e6;

const home = mkdtempSync(join(tmpdir(), 'velmora-export-bench-'));
const started = startServeHost(home, { binary: host });
const { child } = started;
const url = await started.url;

const browser = await launchChromium({ args: ['--disable-gpu', '--disable-background-networking', '--no-first-run'] });
const page = await browser.newPage();
await page.goto(url);
// The program writes only inside its data folder (or what a dialog picked).
const dataDir = join(home, 'data', 'com.velmora3.app');
mkdirSync(dataDir, { recursive: true });
const target = join(dataDir, 'export.bin');
const probe = readFileSync(join(import.meta.dirname, 'export_probe.js'), 'utf8');
const result = await page.evaluate(`${probe}; exportThroughput(${size}, ${JSON.stringify(target)}, ${runs})`);

const written = readFileSync(target);
if (written.length !== size) throw new Error(`the written file has ${written.length} bytes, not ${size}`);
const plain = [];
for (let i = 0; i < runs; i += 1) {
  const start = performance.now();
  writeFileSync(join(home, 'plain.bin'), written);
  plain.push(performance.now() - start);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rate = (ms) => (size / 1e6 / (ms / 1000)).toFixed(1);
console.log(`write_export_file ${size / 1e6} MB, serve (median of ${runs}): ${rate(result.total)} MB/s of payload ` +
  `(${result.total.toFixed(0)} ms; the call alone ${rate(result.call)} MB/s); ` +
  `plain node write of the same bytes ${rate(median(plain))} MB/s`);
await browser.close();
child.kill('SIGTERM');
rmSync(home, { recursive: true, force: true });
