// The terrain benchmarks' small WebKitGTK viewer (bench/terrain/webkit_page.cpp): built once into a
// bench's folder, then each query opens one page in a fresh view under the harness's display and
// answers with the page's "end {json}" line.
import { spawn, spawnSync } from 'node:child_process';
import path from 'node:path';
import { startDisplay } from '../../tools/harness/display.mjs';

const here = import.meta.dirname;

/** Compiles the viewer into dir; answers its path. */
export function buildWebkitViewer(dir) {
  const viewer = path.join(dir, 'webkit_page');
  const flags = spawnSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
  const cc = spawnSync('g++', ['-O1', '-o', viewer, path.join(here, '../terrain/webkit_page.cpp'), ...flags], { encoding: 'utf8' });
  if (cc.status !== 0) throw new Error(`Building the WebKit viewer failed: ${cc.stderr}`);
  return viewer;
}

// One display for every view of this process, ended with it.
let screen;
/** The display every view of this process shares. */
export async function webkitDisplay() {
  if (!screen) {
    screen = startDisplay();
    (await screen).unref();
  }
  return (await screen).display;
}

/**
 * Opens `url` in a fresh view of `viewer`; answers everything it printed. `watch(child)` sees the
 * viewer's process while it runs (a memory sampler).
 */
export async function openInWebkit(viewer, url, { watch } = {}) {
  const child = spawn(viewer, [url], { stdio: ['ignore', 'pipe', 'ignore'], env: { ...process.env, DISPLAY: await webkitDisplay() } });
  const stopWatching = watch?.(child);
  let text = '';
  child.stdout.on('data', (d) => (text += d));
  await new Promise((resolve) => child.on('exit', resolve));
  stopWatching?.();
  return text;
}

/** Builds the viewer into dir; the returned function opens url?query and resolves with the page's answer. */
export function webkitView(dir, url) {
  const viewer = buildWebkitViewer(dir);
  return async (query) => {
    const text = await openInWebkit(viewer, `${url}?${query}`);
    const line = text.split('\n').find((l) => l.startsWith('end')) ?? 'end {"error":"no answer"}';
    const out = JSON.parse(line.slice(4));
    if (out.error) throw new Error(`WebKitGTK ${query}: ${out.error}`);
    return out;
  };
}

/** Ends the shared display now (a bench that exits with process.exit skips beforeExit). */
export async function stopWebkitDisplay() {
  if (screen) await (await screen).stop();
  screen = undefined;
}
