// The terrain benchmarks' small WebKitGTK viewer: built once into a bench's folder, then each
// query runs one page under its own Xvfb and answers with the page's "end {json}" line.
import { spawn, spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

/** Builds the viewer into dir; the returned function opens url?query and resolves with the page's answer. */
export function webkitView(dir, url) {
  const viewer = path.join(dir, 'webkit_page');
  const flags = spawnSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1', 'gtk+-3.0'], { encoding: 'utf8' }).stdout.trim().split(/\s+/);
  const cc = spawnSync('g++', ['-O1', '-o', viewer, path.join(here, '../terrain/webkit_page.cpp'), ...flags], { encoding: 'utf8' });
  if (cc.status !== 0) throw new Error(`Building the WebKit viewer failed: ${cc.stderr}`);
  return async (query) => {
    const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1920x1080x24', viewer, `${url}?${query}`], { stdio: ['ignore', 'pipe', 'ignore'] });
    let text = '';
    child.stdout.on('data', (d) => (text += d));
    await new Promise((resolve) => child.on('exit', resolve));
    const line = text.split('\n').find((l) => l.startsWith('end')) ?? 'end {"error":"no answer"}';
    const out = JSON.parse(line.slice(4));
    if (out.error) throw new Error(`WebKitGTK ${query}: ${out.error}`);
    return out;
  };
}
