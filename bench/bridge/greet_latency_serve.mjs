// `greet` round-trip latency through the loopback backend in headless Chromium.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startServeHost } from '../lib/serveHost.mjs';

const root = resolve(import.meta.dirname, '../..');
const host = process.env.VELMORA3_BIN ?? join(root, 'build/velmora3-test-host');
const count = Number(process.env.COUNT ?? 2000);
const home = mkdtempSync(join(tmpdir(), 'velmora-latency-'));
const started = startServeHost(home, { binary: host });
const { child } = started;
const url = await started.url;
const executablePath = process.env.CHROMIUM_PATH ?? execFileSync('which', ['chromium']).toString().trim();
const browser = await chromium.launch({ executablePath, headless: true,
  args: ['--disable-gpu', '--disable-background-networking', '--no-first-run'] });
const page = await browser.newPage();
await page.goto(url);
const probe = readFileSync(join(import.meta.dirname, 'latency_probe.js'), 'utf8');
const result = await page.evaluate(`${probe}; greetLatency(${count})`);
console.log(`greet round trip, serve (${count} calls, batches of 10): median ${result.median.toFixed(3)} ms, p99 ${result.p99.toFixed(3)} ms`);
await browser.close();
child.kill('SIGTERM');
rmSync(home, { recursive: true, force: true });
