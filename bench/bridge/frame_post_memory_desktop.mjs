// The desktop window's side of frame_post_memory.mjs (WebKitGTK under Xvfb): peak host memory while
// plugin:fs|write_file and bundle_write_file carry 80 MB and 512 MB posted from the page; with BASELINE_BIN, against
// a baseline build, the two hosts taking turns, several runs. The page and this script take
// turns through the page's log (it says it is ready) and a flag file it waits for, so the peak is
// reset and the resting size read just before each call.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startDisplay } from '../../tools/harness/display.mjs';
import { appFolders, hostEnv, makeHome } from '../../tools/harness/environment.mjs';
import { hostBinary } from '../../tools/harness/host.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';

announceBaseline('the host in BASELINE_BIN carrying the same posted frames');

const current = hostBinary();
const baseline = process.env.BASELINE_BIN;
const RUNS = benchRuns(process.env.RUNS, 3);
const ROUNDS = process.env.BENCH_RUNS ? 1 : Number(process.env.ROUNDS ?? 2);
const SIZES = (process.env.SIZES_MB ?? '80,512').split(',').map(Number);
const COMMANDS = (process.env.COMMANDS ?? 'plugin:fs|write_file,bundle_write_file').split(',');
// Each command's arguments: the file's path and the bytes under the command's own key.
const BYTES_KEY = { 'plugin:fs|write_file': 'data', bundle_write_file: 'bytes' };
const MB = 1024 * 1024;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function memory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(status.match(new RegExp(`${name}:\\s+(\\d+) kB`))[1]) * 1024;
  return { rss: field('VmRSS'), peak: field('VmHWM') };
}

async function session(binary) {
  const { home, remove } = makeHome('velmora3-frame-memory-desktop-');
  const data = appFolders(home).data;
  mkdirSync(data, { recursive: true });
  const steps = [];
  for (const command of COMMANDS)
    for (const size of SIZES) for (let run = 0; run <= RUNS; run++) steps.push({ command, size, key: BYTES_KEY[command] });  // run 0 warms up
  const probe = `(async () => {
    const ipc = window.__VELMORA_IPC__;
    const steps = ${JSON.stringify(steps)};
    try {
      for (let n = 0; n < steps.length; n++) {
        const { command, size, key } = steps[n];
        const data = new Uint8Array(size * ${MB});
        for (let i = 0; i < data.length; i += 4096) data[i] = i & 0xff;
        await ipc.invoke('test_log', { text: 'ready ' + n });
        while (!(await ipc.invoke('plugin:fs|exists', { path: ${JSON.stringify(data)} + '/go-' + n }))) await new Promise((r) => setTimeout(r, 20));
        await ipc.invoke(command, { path: ${JSON.stringify(join(data, 'written.bin'))}, [key]: data });
        await ipc.invoke('test_log', { text: 'done ' + n });
      }
      // Kept open until the last peak is read.
      while (!(await ipc.invoke('plugin:fs|exists', { path: ${JSON.stringify(data)} + '/go-end' }))) await new Promise((r) => setTimeout(r, 20));
    } catch (error) {
      await ipc.invoke('test_log', { text: 'error ' + error });
    }
    await ipc.invoke('test_exit');
  })();`;
  const screen = await startDisplay();
  const log = join(home, 'page.log');
  const env = hostEnv(home, { DISPLAY: screen.display, VELMORA3_TEST_LOG: log, VELMORA3_TEST_EVAL: probe, MESA_SHADER_CACHE_DISABLE: 'true' });
  const host = spawn(binary, [], { env, stdio: 'ignore' });
  let exited = false;
  host.once('exit', () => (exited = true));
  const lines = () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n') : []);
  const waitFor = async (text) => {
    for (let n = 0; n < 6000; n++) {
      const all = lines();
      const failed = all.find((l) => l.startsWith('error '));
      if (failed) throw new Error(`The desktop probe failed: ${failed}`);
      if (all.includes(text)) return;
      if (exited) throw new Error(`The host ended before "${text}"`);
      await sleep(10);
    }
    throw new Error(`No "${text}" from the page`);
  };
  const peaks = new Map();
  const times = new Map();
  try {
    for (let n = 0; n < steps.length; n++) {
      await waitFor(`ready ${n}`);
      writeFileSync(`/proc/${host.pid}/clear_refs`, '5');
      const rest = memory(host.pid).rss;
      const start = performance.now();
      writeFileSync(join(data, `go-${n}`), '');
      await waitFor(`done ${n}`);
      const seconds = (performance.now() - start) / 1000;
      const growth = (memory(host.pid).peak - rest) / MB;
      const name = `${steps[n].command} ${steps[n].size}`;
      if (n % (RUNS + 1) !== 0) {
        peaks.set(name, [...(peaks.get(name) ?? []), growth]);
        times.set(name, [...(times.get(name) ?? []), seconds]);
      }
    }
    writeFileSync(join(data, 'go-end'), '');
    while (!exited) await sleep(20);
  } finally {
    if (!exited) host.kill();
    await screen.stop();
    // The engine's helper processes may still be writing their caches for a moment.
    await sleep(500);
    remove();
  }
  return { peaks, times };
}

const all = { 'this build': new Map(), baseline: new Map() };
const allTimes = { 'this build': new Map(), baseline: new Map() };
const both = [['this build', current], ['baseline', baseline]].filter(([, binary]) => binary);
for (let round = 0; round < ROUNDS; round++) {
  for (const [name, binary] of sideOrder(both, round)) {
    const { peaks, times } = await session(binary);
    for (const [step, values] of peaks) all[name].set(step, [...(all[name].get(step) ?? []), ...values]);
    for (const [step, values] of times) allTimes[name].set(step, [...(allTimes[name].get(step) ?? []), ...values]);
  }
}
const sides = (from, step) => Object.fromEntries(both.map(([name]) => [name, from[name].get(step)]));
reportSamples({
  bench: 'posted bytes, host peak above rest, desktop',
  figures: COMMANDS.flatMap((command) =>
    SIZES.flatMap((size) => [
      { figure: `${command} of ${size} MB`, unit: 'MB', ...(baseline ? { baseline: 'baseline' } : {}), samples: sides(all, `${command} ${size}`) },
      // From the go to the page's log of the end, through a poll of 20 ms on each side.
      { figure: `${command} of ${size} MB, call to its end`, unit: 's', ...(baseline ? { baseline: 'baseline' } : {}), samples: sides(allTimes, `${command} ${size}`) },
    ]),
  ),
});
