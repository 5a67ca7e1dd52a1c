// Builds frame_bench.ts into one classic script for a browser or the desktop web view.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';

export async function buildFrameBench(out) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const { code } = await buildLibrary({ entry: path.join(here, 'frame_bench.ts'), fileName: path.basename(out), format: 'iife', name: 'frameBench' });
  writeFileSync(out, code);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await buildFrameBench(path.resolve(process.argv[2]));
