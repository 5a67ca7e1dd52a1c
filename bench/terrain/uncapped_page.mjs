// The program's pages built with the wizard's byte caps lifted (the node cap stays), for the
// desktop trip measurement only: a host built against this folder takes sources past the caps
// the whole way until the web view gives out.
// Run: node bench/terrain/uncapped_page.mjs <output folder>
import { cpSync } from 'node:fs';
import path from 'node:path';
import { buildPage } from '../../tools/harness/libraryBuild.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const outDir = path.resolve(process.argv[2]);
await buildPage({
  root,
  outDir,
  configFile: path.join(root, 'vite.config.ts'),
  alias: [{ find: /^(\.\.?\/)+importSizeCaps$/, replacement: path.join(import.meta.dirname, 'uncapped_import_caps.ts') }],
});
// The config writes the globe's workers into the program's own page folder only; they are copied.
cpSync(path.join(root, 'dist', 'cesium'), path.join(outDir, 'cesium'), { recursive: true });
