// Live load on the real host (serve mode, Chromium): 10 vehicles on 10 ports, each sent
// 50 datagrams a second by an outside sender process, through the vehicles' telemetry sources,
// beside a bare page that only counts the same "udp://message" events, runs alternating.
// Reports datagrams lost between the sockets and the counters, send-to-handled latency
// (the sender stamps wall time; the page reads performance.timeOrigin + performance.now()) and
// the main-thread share spent in the sources' handlers. A third, paired run puts a bare counter
// and the sources in one page on the same datagrams, so the browser's own delivery stalls, which
// swamp a 2 ms difference between two pages, fall on both sides alike.
// Run: node bench/fleet/live_load.mjs   (LIVE_SECONDS=60 LIVE_RUNS=3 by default)
import { spawn } from 'node:child_process';
import { createSocket } from 'node:dgram';
import { join, resolve } from 'node:path';
import { startHost } from '../../tools/harness/host.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { spread } from '../lib/report.mjs';
import { quantile } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('a bare page that only counts the same "udp://message" events');

const root = resolve(import.meta.dirname, '../..');
// A short look (BENCH_RUNS) sends for 10 s instead of a minute.
const SECONDS = Number(process.env.LIVE_SECONDS ?? (process.env.BENCH_RUNS ? 10 : 60));
const RUNS = benchRuns(process.env.LIVE_RUNS, 3);
const VEHICLES = 10;
const RATE_HZ = 50;
const MODULE_PATH = '/__bench__/fleet.js';

async function buildModule() {
  return (await buildLibrary({ entry: join(root, 'e2e/fixtures/fleetEntry.ts'), fileName: 'fleet.js', minify: true })).code;
}

// The sender runs in a process of its own; each datagram is a PVLM sentence whose UTC field
// carries the wall-clock send time in ms.
const SENDER = `
const dgram = require('node:dgram');
const [ports, seconds, rate] = [process.argv[1].split(',').map(Number), Number(process.argv[2]), Number(process.argv[3])];
const socket = dgram.createSocket('udp4');
const period = 1000 / rate;
const total = Math.round(seconds * rate);
let sent = 0;
const started = Date.now();
function frame(body) { let s = 0; for (const c of body) s ^= c.charCodeAt(0); return '$' + body + '*' + s.toString(16).toUpperCase().padStart(2, '0'); }
function tick() {
  const due = Math.min(total, Math.floor((Date.now() - started) / period) + 1);
  for (; sent < due; sent++) {
    for (const port of ports) {
      const t = (Date.now() + performance.now() % 1).toFixed(3);
      const heading = ((sent * 0.7) % 360).toFixed(1);
      socket.send(frame('PVLM,' + sent + ',' + t + ',43.200000,5.300000,40.00,' + heading + ',1.0,0.0,1.50'), port, '127.0.0.1');
    }
  }
  if (sent < total) setTimeout(tick, Math.max(0, started + sent * period - Date.now()));
  else setTimeout(() => { socket.close(); console.log(total * ports.length); }, 200);
}
tick();
`;

function runSender(ports) {
  return new Promise((done, fail) => {
    const child = spawn(process.execPath, ['-e', SENDER, ports.join(','), String(SECONDS), String(RATE_HZ)], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.on('exit', (code) => (code === 0 ? done(Number(out.trim())) : fail(new Error(`sender exited with ${code}`))));
  });
}

// Ports that were free a moment ago: bound by the bench, then let go.
async function freePorts() {
  const sockets = await Promise.all(
    Array.from({ length: VEHICLES }, () => new Promise((done) => { const s = createSocket('udp4'); s.bind(0, '127.0.0.1', () => done(s)); })),
  );
  const ports = sockets.map((s) => s.address().port);
  await Promise.all(sockets.map((s) => new Promise((done) => s.close(done))));
  return ports;
}

// Page side: either the vehicles' sources, their handlers wrapped to time them, or bare counters.
async function prepare(page, mode, ports) {
  await page.evaluate(
    async ({ mode, ports }) => {
      const stamp = (text) => Number(text.split(',')[2]);
      const probe = { latencies: [], busyMs: 0, counted: () => 0 };
      window.__probe = probe;
      const ipc = window.__VELMORA_IPC__;
      if (mode === 'bare') {
        let n = 0;
        await ipc.listen('udp://message', (event) => {
          n++;
          probe.latencies.push(performance.timeOrigin + performance.now() - stamp(event.payload.text));
        });
        for (const port of ports) await ipc.invoke('udp_start_listening', { bindAddress: '127.0.0.1', port });
        probe.counted = () => n;
        return;
      }
      const bare = [];
      if (mode === 'paired') {
        // Subscribed first, so it sees each datagram before the sources do.
        await ipc.listen('udp://message', (event) => {
          bare.push(performance.timeOrigin + performance.now() - stamp(event.payload.text));
        });
      }
      probe.bare = bare;
      const fleet = window.__fleet;
      const link = {
        ...fleet.hostUdpLink,
        onMessage: (handler) =>
          fleet.hostUdpLink.onMessage((message) => {
            const t0 = performance.now();
            handler(message);
            const t1 = performance.now();
            probe.busyMs += t1 - t0;
          }),
      };
      const manager = new fleet.VehicleManager(() => null, () => null, { link });
      for (const [i, port] of ports.entries()) {
        const runtime = manager.addVehicle({ id: `v${i}` });
        await runtime.telemetrySource.start('127.0.0.1', port);
      }
      const sources = ports.map((_, i) => manager.getRuntime(`v${i}`).telemetrySource);
      // Subscribed after the sources, so it runs once their handlers are done with the datagram.
      await fleet.hostUdpLink.onMessage((message) => {
        probe.latencies.push(performance.timeOrigin + performance.now() - stamp(message.text));
      });
      probe.counted = () => sources.reduce((sum, s) => sum + s.getStats().totalPackets, 0);
      window.__manager = manager;
    },
    { mode, ports },
  );
}

async function collect(page) {
  const p = await page.evaluate(() => {
    const probe = window.__probe;
    return { counted: probe.counted(), latencies: probe.latencies, bare: probe.bare ?? [], busyMs: probe.busyMs };
  });
  const at = (values, q) => (values.length ? quantile(values, q) : NaN);
  return { counted: p.counted, p50: at(p.latencies, 0.5), p99: at(p.latencies, 0.99), busyMs: p.busyMs, bareP50: at(p.bare, 0.5), bareP99: at(p.bare, 0.99) };
}

const stats = (xs) => spread(xs, 2);

const host = await startHost();
const url = host.urls.main;
const browser = await launchChromium();
try {
  const code = await buildModule();
  const main = await url;
  const results = { bare: [], fleet: [], paired: [] };
  for (let run = 0; run < RUNS; run++) {
    for (const mode of sideOrder(['bare', 'fleet', 'paired'], run)) {
      const page = await browser.newPage();
      await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: code }));
      await page.goto(main, { waitUntil: 'load' });
      await page.evaluate(async (path) => { window.__fleet = await import(path); }, MODULE_PATH);
      await page.waitForFunction(() => '__fleet' in window);
      const ports = await freePorts();
      await prepare(page, mode, ports);
      const sent = await runSender(ports);
      await page.waitForTimeout(300);
      const r = await collect(page);
      results[mode].push({ ...r, sent, lost: sent - r.counted, busyShare: (100 * r.busyMs) / (SECONDS * 1000) });
      console.log(`run ${run + 1} ${mode}: sent ${sent}, counted ${r.counted}, p50 ${r.p50.toFixed(2)} ms, p99 ${r.p99.toFixed(2)} ms` +
        (mode === 'paired' ? `; bare counter in the same page p50 ${r.bareP50.toFixed(2)} ms, p99 ${r.bareP99.toFixed(2)} ms` : '') +
        (mode !== 'bare' ? `, handlers ${((100 * r.busyMs) / (SECONDS * 1000)).toFixed(2)} % of the main thread` : ''));
      await page.close();
    }
  }
  console.log(`${VEHICLES} ports x ${RATE_HZ} datagrams/s for ${SECONDS} s, ${RUNS} runs alternating; min / median / max`);
  for (const mode of ['bare', 'fleet']) {
    const rs = results[mode];
    console.log(`  ${mode.padEnd(5)} lost ${stats(rs.map((r) => r.lost))}, p50 ${stats(rs.map((r) => r.p50))} ms, p99 ${stats(rs.map((r) => r.p99))} ms`);
  }
  console.log(`  p99 of the sources minus the bare page's, per run pair: ${stats(results.fleet.map((r, i) => r.p99 - results.bare[i].p99))} ms (goal within 2 ms)`);
  console.log(`  paired in one page: p99 of the sources minus the bare counter's: ${stats(results.paired.map((r) => r.p99 - r.bareP99))} ms, p50 ${stats(results.paired.map((r) => r.p50 - r.bareP50))} ms (goal within 2 ms)`);
  console.log(`  sources' handlers: ${stats(results.fleet.map((r) => r.busyShare))} % of the main thread (goal under 5 %)`);
} finally {
  await browser.close();
  await host.stop();
}
