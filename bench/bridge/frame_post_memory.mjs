// Peak host memory while a posted call carries a large byte argument through the loopback backend
// in headless Chromium: plugin:fs|write_file and bundle_write_file of 80 MB, of 512 MB and of
// 1,200 MB (over the cap of a posted call). With BASELINE_BIN, a baseline build runs beside this one, the two taking turns,
// several runs. The peak is /proc's VmHWM, reset before each call, above the host's resting size.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { hostBinary, startServeHost } from '../lib/serveHost.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';

const baseline = process.env.BASELINE_BIN;
const RUNS = Number(process.env.RUNS ?? 5);
const MB = 1024 * 1024;
const SIZES = (process.env.SIZES_MB ?? '80,512,1200').split(',').map(Number);
const COMMANDS = (process.env.COMMANDS ?? 'plugin:fs|write_file,bundle_write_file').split(',');
// Each command's arguments: the file's path and the bytes under the command's own key.
const BYTES_KEY = { 'plugin:fs|write_file': 'data', bundle_write_file: 'bytes' };

function memory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(status.match(new RegExp(`${name}:\\s+(\\d+) kB`))[1]) * 1024;
  return { rss: field('VmRSS'), peak: field('VmHWM') };
}

const browser = await launchChromium({ args: ['--disable-gpu', '--disable-background-networking', '--no-first-run'] });
const hosts = [];
for (const [name, binary] of [['this build', hostBinary], ['baseline', baseline]].filter(([, b]) => b)) {
  const home = mkdtempSync(join(tmpdir(), 'velmora-frame-memory-'));
  const data = join(home, 'data/com.velmora3.app');
  mkdirSync(data, { recursive: true });
  const { url, child } = startServeHost(home, { binary });
  const page = await browser.newPage();
  await page.goto(await url);
  await page.waitForFunction(() => window.__VELMORA_IPC__ !== undefined);
  hosts.push({ name, home, data, child, page, peaks: new Map(), outcomes: new Map() });
}

async function measure(host, command, size) {
  const target = join(host.data, 'written.bin');
  writeFileSync(`/proc/${host.child.pid}/clear_refs`, '5');
  const rest = memory(host.child.pid).rss;
  const result = await host.page.evaluate(
    ([file, bytes, cmd, key]) => {
      const data = new Uint8Array(bytes);
      for (let i = 0; i < data.length; i += 4096) data[i] = i & 0xff;
      return window.__VELMORA_IPC__.invoke(cmd, { path: file, [key]: data }).then(
        () => 'ok',
        (error) => String(error),
      );
    },
    [target, size * MB, command, BYTES_KEY[command]],
  );
  host.outcomes.set(`${command} ${size}`, result);
  rmSync(target, { force: true });
  return (memory(host.child.pid).peak - rest) / MB;
}

for (const command of COMMANDS) for (const size of SIZES) {
  const step = `${command} ${size}`;
  for (const host of hosts) await measure(host, command, size);  // warm-up
  for (let run = 0; run < RUNS; run++) {
    // Taking turns, the first one changing every run, so drift falls on both.
    const order = run % 2 === 0 ? hosts : [...hosts].reverse();
    for (const host of order) {
      const peaks = host.peaks.get(step) ?? [];
      peaks.push(await measure(host, command, size));
      host.peaks.set(step, peaks);
    }
  }
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
};
for (const command of COMMANDS) for (const size of SIZES) {
  const step = `${command} ${size}`;
  console.log(`${command} of ${size} MB, serve, ${RUNS} runs: host peak above rest`);
  for (const host of hosts) {
    const s = stats(host.peaks.get(step));
    console.log(`  ${host.name}: min ${s.min.toFixed(0)} / median ${s.median.toFixed(0)} / max ${s.max.toFixed(0)} MB ` +
      `(${(s.median / size).toFixed(2)}x the payload); ${host.outcomes.get(step)}`);
  }
}

await browser.close();
for (const host of hosts) {
  host.child.kill('SIGTERM');
  rmSync(host.home, { recursive: true, force: true });
}
