// Peak host memory while a posted call carries a large byte argument through the loopback backend
// in headless Chromium: plugin:fs|write_file and bundle_write_file of 80 MB, of 512 MB and of
// 1,200 MB (over the cap of a posted call). With BASELINE_BIN, a baseline build runs beside this one, the two taking turns,
// several runs. The peak is /proc's VmHWM, reset before each call, above the host's resting size.
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { hostBinary, startHost } from '../../tools/harness/host.mjs';
import { runBench } from '../lib/bench.mjs';

const baseline = process.env.BASELINE_BIN;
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

const browser = await launchChromium();
const hosts = [];
for (const [name, binary] of [['this build', hostBinary()], ['baseline', baseline]].filter(([, b]) => b)) {
  const host = await startHost({ binary });
  const data = appFolders(host.home).data;
  mkdirSync(data, { recursive: true });
  const page = await browser.newPage();
  await page.goto(host.urls.main);
  await page.waitForFunction(() => window.__VELMORA_IPC__ !== undefined);
  hosts.push({ name, host, data, child: host.process, page, outcomes: new Map() });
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

try {
  await runBench({
    bench: 'posted bytes, host peak above rest, serve',
    runs: 5,
    figures: COMMANDS.flatMap((command) =>
      SIZES.map((size) => ({
        figure: `${command} of ${size} MB`,
        unit: 'MB',
        ...(baseline ? { baseline: 'baseline' } : {}),
        warmup: 1,
        sides: hosts.map((host) => ({ name: host.name, run: () => measure(host, command, size) })),
      })),
    ),
  });
  for (const command of COMMANDS)
    for (const size of SIZES) for (const host of hosts) console.log(`${command} of ${size} MB, ${host.name}: ${host.outcomes.get(`${command} ${size}`)}`);
} finally {
  await browser.close();
  for (const host of hosts) await host.host.stop();
}
