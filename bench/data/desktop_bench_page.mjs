// The set-up the desktop data benches share: the data layer and the project's terrains as one
// module in the host's data folder (the page reads it through its file plug-in and imports it from
// a Blob), and one run of the desktop host with a page script that ends by logging one JSON line.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { runDesktopJson } from '../../tools/harness/desktopHost.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { hostBinary, repoRoot as root } from '../../tools/harness/host.mjs';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';

export async function buildOneFileModule() {
  const { code } = await buildLibrary({ entry: join(root, 'e2e/fixtures/projectTerrainsEntry.ts'), fileName: 'data.js', minify: true, root, worker: true, oneFile: true });
  return code;
}

/** The program's data folder under `home`. */
export const appDataDir = (home) => appFolders(home).data;

/** Writes the module under `home`; answers page code that imports it as `data`. */
export function placeModule(home, code) {
  const modulePath = join(appDataDir(home), 'bench-data.js');
  mkdirSync(appDataDir(home), { recursive: true });
  writeFileSync(modulePath, code);
  return `const moduleText = await ipc.invoke('plugin:fs|read_text_file', { path: ${JSON.stringify(modulePath)} });
    const data = await import(URL.createObjectURL(new Blob([moduleText], { type: 'text/javascript' })));`;
}

/** Runs `binary` under the harness's display with `script`; answers the last JSON line the page logged. */
export function runDesktopPage(home, script, { binary = hostBinary(), timeout = 120_000 } = {}) {
  return runDesktopJson({ home, script, binary, timeout });
}
