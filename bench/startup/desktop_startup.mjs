// Start-up in the desktop window against a bare WebKitGTK window that loads a static page from a
// custom scheme and posts once, both under one display, sides alternating. Two figures from the
// same runs: exec to the first bridge reply (each side notes the wall-clock time its reply or post
// arrived) and exec to exit (whole-process time, the clean exit included).
import { execFile } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { startDisplay } from '../../tools/harness/display.mjs';
import { hostEnv, makeHome } from '../../tools/harness/environment.mjs';
import { hostBinary } from '../../tools/harness/host.mjs';
import { alternate } from '../lib/alternate.mjs';
import { readArgs } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';

announceBaseline('a bare WebKitGTK page (bare_webkit.cpp), exec to its first reply and to its exit');

const host = hostBinary();
const bare = process.env.BARE_WEBKIT_BIN ?? path.join(path.dirname(host), 'bench/native/startup/bare_webkit_startup');
for (const program of [host, bare]) if (!existsSync(program)) throw new Error(`Starting the bench failed: ${program} is missing (make build)`);
const { runs } = readArgs(undefined, undefined, { runs: 7 });

const screen = await startDisplay();
const { home, remove } = makeHome('velmora3-startup-desktop-');
const log = path.join(home, 'replied.txt');
const env = hostEnv(home, {
  DISPLAY: screen.display,
  VELMORA3_TEST_LOG: log,
  VELMORA3_TEST_EVAL:
    "window.__VELMORA_IPC__.invoke('plugin:app|version').then(() => window.__VELMORA_IPC__.invoke('test_log', { text: String(Date.now()) })).then(() => window.__VELMORA_IPC__.invoke('test_exit'))",
});

function exec(program) {
  return new Promise((resolve, reject) => {
    const start = Date.now();
    execFile(program, [], { env, cwd: home, timeout: 60_000 }, (error, stdout) => (error ? reject(error) : resolve({ start, end: Date.now(), stdout })));
  });
}

const sides = [
  { name: 'velmora3', run: async () => {
    rmSync(log, { force: true });
    const { start, end } = await exec(host);
    return { reply: Number(readFileSync(log, 'utf8').trim().split('\n').at(-1)) - start, exit: end - start };
  } },
  { name: 'bare WebKitGTK', run: async () => {
    const { start, end, stdout } = await exec(bare);
    return { reply: Number(stdout.trim()) - start, exit: end - start };
  } },
];

try {
  // Both read their libraries from the page cache after this.
  await alternate(sides, 1, (side) => side.run());
  const samples = await alternate(sides, runs, (side) => side.run());
  const pick = (key) => Object.fromEntries(Object.entries(samples).map(([name, list]) => [name, list.map((s) => s[key])]));
  reportSamples({
    bench: 'start-up, desktop',
    figures: [
      { figure: 'exec to first bridge reply', baseline: 'bare WebKitGTK', samples: pick('reply') },
      { figure: 'exec to exit', baseline: 'bare WebKitGTK', samples: pick('exit') },
    ],
  });
} finally {
  await screen.stop();
  remove();
}
