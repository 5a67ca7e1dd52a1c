// `greet` round-trip latency through the loopback backend in headless Chromium.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startServeHost } from '../lib/serveHost.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';

const root = resolve(import.meta.dirname, '../..');
const host = process.env.VELMORA3_BIN ?? join(root, 'build/velmora3-test-host');
const count = Number(process.env.COUNT ?? 2000);
const home = mkdtempSync(join(tmpdir(), 'velmora-latency-'));
const started = startServeHost(home, { binary: host });
const { child } = started;
const url = await started.url;
const browser = await launchChromium({ args: ['--disable-gpu', '--disable-background-networking', '--no-first-run'] });
const page = await browser.newPage();
await page.goto(url);
const probe = readFileSync(join(import.meta.dirname, 'latency_probe.js'), 'utf8');
const result = await page.evaluate(`${probe}; greetLatency(${count})`);
console.log(`greet round trip, serve (${count} calls, batches of 10): median ${result.median.toFixed(3)} ms, p99 ${result.p99.toFixed(3)} ms`);
await browser.close();
child.kill('SIGTERM');
rmSync(home, { recursive: true, force: true });
