// Where the desktop start-up's time goes: the host is started as the start-up bench starts it, and
// its page logs its own timeline (navigation timings, paints, the first bridge reply) before
// it exits. Phases are measured from exec, on the wall clock both processes share. Baseline: the
// bare WebKitGTK page's whole exec-to-exit time, alternating with the host's runs.
import { execFile } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { startDisplay } from '../../tools/harness/display.mjs';
import { hostEnv, makeHome } from '../../tools/harness/environment.mjs';
import { hostBinary } from '../../tools/harness/host.mjs';
import { alternate } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { summary } from '../lib/stats.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the bare WebKitGTK page\'s exec to exit, alternating with the host\'s runs');

const host = hostBinary();
const bare = process.env.BARE_WEBKIT_BIN ?? path.join(path.dirname(host), 'bench/native/startup/bare_webkit_startup');
for (const program of [host, bare]) if (!existsSync(program)) throw new Error(`Starting the bench failed: ${program} is missing (make build)`);
const RUNS = benchRuns(process.env.PROFILE_RUNS, 9);

// Runs in the page after its first load (WebKit keeps no resource timings for a custom scheme):
// everything is relative to the page's time origin, which is also sent as wall-clock time so the
// bench can place it after exec.
const PAGE_SCRIPT = `(async () => {
  const ipc = window.__VELMORA_IPC__;
  const asked = performance.now();
  await ipc.invoke('plugin:app|version');
  const replied = performance.now();
  const nav = performance.getEntriesByType('navigation')[0];
  const paint = performance.getEntriesByType('paint').map((p) => [p.name, p.startTime]);
  await ipc.invoke('test_log', { text: JSON.stringify({ origin: performance.timeOrigin, responseEnd: nav.responseEnd,
    domInteractive: nav.domInteractive, domContentLoaded: nav.domContentLoadedEventEnd, loadEnd: nav.loadEventEnd, asked, replied, paint }) });
  await ipc.invoke('test_exit');
})()`;

const screen = await startDisplay();
const { home, remove } = makeHome('velmora3-startup-profile-');
const log = path.join(home, 'timeline.jsonl');
const env = hostEnv(home, { DISPLAY: screen.display, VELMORA3_TEST_EVAL: PAGE_SCRIPT, VELMORA3_TEST_LOG: log });

function run(program) {
  return new Promise((resolve, reject) => {
    const start = Date.now();
    execFile(program, [], { env, cwd: home, timeout: 60_000 }, (error) => (error ? reject(error) : resolve({ start, end: Date.now() })));
  });
}

const phases = {};
const note = (name, ms) => (phases[name] ??= []).push(ms);
const bareTotals = [];
try {
  await run(host);
  await run(bare);
  rmSync(log, { force: true });
  await alternate([{ name: 'host' }, { name: 'bare' }], RUNS, async (side) => {
    if (side.name === 'bare') {
      const { start, end } = await run(bare);
      bareTotals.push(end - start);
      return 0;
    }
    const { start, end } = await run(host);
    const lines = readFileSync(log, 'utf8').trim().split('\n');
    rmSync(log, { force: true });
    const t = JSON.parse(lines.at(-1));
    const fromExec = (ms) => t.origin + ms - start;
    note('exec → page time origin (host set-up, window, web process)', fromExec(0));
    note('exec → index.html received', fromExec(t.responseEnd));
    note('exec → DOM interactive (first script parsed)', fromExec(t.domInteractive));
    note('exec → DOMContentLoaded (module scripts run)', fromExec(t.domContentLoaded));
    note('exec → load event end', fromExec(t.loadEnd));
    note('first-load script: ask → bridge reply', t.replied - t.asked);
    note('exec → first bridge reply', fromExec(t.replied));
    note('exec → process exit', end - start);
    // the page's own share, free of the web process's start-up noise
    note('page: index.html received → load event end', t.loadEnd - t.responseEnd);
    note('page: load event end → first bridge reply', t.replied - t.loadEnd);
    for (const [name, at] of t.paint) note(`exec → ${name}`, fromExec(at));
    return 0;
  });
} finally {
  await screen.stop();
  remove();
}

const row = (name, values) => {
  const s = summary(values);
  return `  ${name.padEnd(62)} ${s.min.toFixed(0).padStart(6)} ${s.median.toFixed(0).padStart(6)} ${s.max.toFixed(0).padStart(6)}`;
};
console.log(`start-up profile, desktop (baseline: bare WebKitGTK page, exec to exit), ${RUNS} runs alternating; ms min / median / max`);
console.log(row('bare WebKitGTK: exec → process exit', bareTotals));
for (const [name, values] of Object.entries(phases)) console.log(row(name, values));
