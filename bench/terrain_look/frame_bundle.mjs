// Builds frame_bench.ts into one classic script for a browser or the desktop web view.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

export async function buildFrameBench(out) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  await build({
    configFile: false,
    logLevel: 'silent',
    // Library mode leaves process.env to the page, which a browser does not have.
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      outDir: path.dirname(out),
      emptyOutDir: false,
      lib: { entry: path.join(here, 'frame_bench.ts'), formats: ['iife'], name: 'frameBench', fileName: () => path.basename(out) },
    },
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await buildFrameBench(path.resolve(process.argv[2]));
