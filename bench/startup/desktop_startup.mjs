// Start-up from exec to the first bridge reply in the desktop window, against a bare WebKitGTK
// window that loads a static page from a custom scheme and posts once. Both under one display;
// whole-process time (exec to exit), sides alternating.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { startDisplay } from '../../tools/harness/display.mjs';
import { hostEnv, makeHome } from '../../tools/harness/environment.mjs';
import { hostBinary } from '../../tools/harness/host.mjs';
import { runBench } from '../lib/bench.mjs';

const host = hostBinary();
const bare = process.env.BARE_WEBKIT_BIN ?? path.join(path.dirname(host), 'bench/native/startup/bare_webkit_startup');
for (const program of [host, bare]) if (!existsSync(program)) throw new Error(`Starting the bench failed: ${program} is missing (make build)`);

const screen = await startDisplay();
const { home, remove } = makeHome('velmora3-startup-desktop-');
const env = hostEnv(home, {
  DISPLAY: screen.display,
  VELMORA3_TEST_EVAL: "window.__VELMORA_IPC__.invoke('plugin:app|version').then(() => window.__VELMORA_IPC__.invoke('test_exit'))",
});
const timed = (program) => async () => {
  const start = performance.now();
  await new Promise((resolve, reject) => execFile(program, [], { env, cwd: home, timeout: 60_000 }, (error) => (error ? reject(error) : resolve())));
  return performance.now() - start;
};

try {
  await runBench({
    bench: 'start-up, desktop',
    runs: 7,
    figures: [{
      figure: 'exec to first bridge reply',
      baseline: 'bare WebKitGTK',
      // Both read their libraries from the page cache after this.
      warmup: 1,
      sides: [
        { name: 'velmora3', run: timed(host) },
        { name: 'bare WebKitGTK', run: timed(bare) },
      ],
    }],
  });
} finally {
  await screen.stop();
  remove();
}
