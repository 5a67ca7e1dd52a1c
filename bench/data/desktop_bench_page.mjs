// The set-up the desktop data benches share: the data layer and the project's terrains as one
// module in the host's data folder (the page reads it through its file plug-in and imports it from
// a Blob), and one run of a host under its own Xvfb with a page script that ends by logging one JSON line.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, openSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { buildLibrary } from '../../e2e/harness/libraryBuild.mjs';
import { homeEnv, hostBinary } from '../lib/serveHost.mjs';

const root = resolve(import.meta.dirname, '../..');

export async function buildOneFileModule() {
  const { code } = await buildLibrary({ entry: join(root, 'e2e/fixtures/projectTerrainsEntry.ts'), fileName: 'data.js', minify: true, root, worker: true, oneFile: true });
  return code;
}

/** The program's data folder under `home`. */
export const appDataDir = (home) => join(home, 'data', 'com.velmora3.app');

/** Writes the module under `home`; answers page code that imports it as `data`. */
export function placeModule(home, code) {
  const modulePath = join(appDataDir(home), 'bench-data.js');
  mkdirSync(appDataDir(home), { recursive: true });
  writeFileSync(modulePath, code);
  return `const moduleText = await ipc.invoke('plugin:fs|read_text_file', { path: ${JSON.stringify(modulePath)} });
    const data = await import(URL.createObjectURL(new Blob([moduleText], { type: 'text/javascript' })));`;
}

/** Runs `binary` on its own display with `script`; answers the last JSON line the page logged. */
export async function runDesktopPage(home, script, { binary = hostBinary, timeout = 120_000 } = {}) {
  const displayFile = join(home, 'display');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', openSync(displayFile, 'w')] });
  try {
    let display = '';
    for (let i = 0; i < 100 && !display; i++) {
      await new Promise((r) => setTimeout(r, 100));
      display = readFileSync(displayFile, 'utf8').trim();
    }
    if (!display) throw new Error('Xvfb did not start');
    const log = join(home, 'page.log');
    execFileSync(binary, [], { env: { ...homeEnv(home), DISPLAY: `:${display}`, VELMORA3_TEST_LOG: log, VELMORA3_TEST_EVAL: script },
      stdio: process.env.DBG ? ['ignore', 'ignore', 'inherit'] : 'ignore', timeout });
    return JSON.parse(readFileSync(log, 'utf8').trim().split('\n').pop());
  } finally {
    xvfb.kill();
  }
}
