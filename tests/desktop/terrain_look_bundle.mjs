// Builds the terrain tiles of the desktop test into one classic script the test injects.
// Usage: node terrain_look_bundle.mjs <output file>
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const out = path.resolve(process.argv[2]);
await build({
  configFile: false,
  logLevel: 'error',
  root: repo,
  build: {
    outDir: path.dirname(out),
    emptyOutDir: false,
    lib: { entry: path.join(repo, 'web/terrain/fixture/terrainLookDesktop.ts'), formats: ['iife'], name: 'terrainLook', fileName: () => path.basename(out) },
  },
});
