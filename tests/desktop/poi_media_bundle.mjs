// Builds the point media script of the desktop test into one classic script the test injects.
// Usage: node poi_media_bundle.mjs <output file>
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const out = path.resolve(process.argv[2]);
const { code } = await buildLibrary({
  entry: path.join(repo, 'web/pois/fixture/poiMediaDesktop.ts'),
  fileName: path.basename(out),
  root: repo,
  format: 'iife',
  name: 'poiMedia',
});
writeFileSync(out, code);
