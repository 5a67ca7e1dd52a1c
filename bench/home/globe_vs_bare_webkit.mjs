// The globe frame bench of globe_vs_bare.mjs in the desktop web view: WebKitGTK 4.1 under the harness's display
// (Mesa's llvmpipe), the same page in a small viewer of our own (webkit_globe_page.cpp, built into
// build-globe-bench/), a fresh view per side and run, sides alternating.
// Run: node bench/home/globe_vs_bare_webkit.mjs [runs]
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startDisplay } from '../../tools/harness/display.mjs';
import { startGlobeBenchPage } from './globe_bench_page.mjs';
import { globeRuns, printFigures, runPairs } from './globe_figures.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('a bare engine viewer drawing the same imagery, pins and footprints, in the same web view');

const RUNS = globeRuns();
const out = path.resolve(import.meta.dirname, '../../build-globe-bench');
mkdirSync(out, { recursive: true });
const viewer = path.join(out, 'webkit_globe_page');
const flags = spawnSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
const cc = spawnSync('g++', ['-O1', '-o', viewer, path.join(import.meta.dirname, 'webkit_globe_page.cpp'), ...flags], { encoding: 'utf8' });
if (cc.status !== 0) throw new Error(`Building the WebKit viewer failed: ${cc.stderr}`);

const page = await startGlobeBenchPage();
const screen = await startDisplay();

function once(side) {
  const child = spawn(viewer, [`${page.url}?side=${side}`], {
    stdio: ['ignore', 'pipe', 'ignore'],
    env: { ...process.env, DISPLAY: screen.display, LIBGL_ALWAYS_SOFTWARE: '1' },
  });
  let text = '';
  child.stdout.on('data', (d) => (text += d));
  const timer = setTimeout(() => child.kill('SIGTERM'), 240_000);
  return new Promise((resolve, reject) =>
    child.on('exit', () => {
      clearTimeout(timer);
      const line = text.split('\n').find((l) => l.startsWith('end '));
      const result = line ? JSON.parse(line.slice(4)) : { error: 'no answer within 4 minutes' };
      if (result.error) reject(new Error(`${side}: ${result.error}`));
      else resolve(result);
    }),
  );
}

try {
  const runs = await runPairs(RUNS, once);
  printFigures(`WebKitGTK under Xvfb (llvmpipe), 1280 x 800, ${RUNS} runs per side in turn; load ${execFileSync('uptime').toString().trim()}`, runs);
} finally {
  page.close();
  await screen.stop();
}
