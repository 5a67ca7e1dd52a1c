import { build } from 'vite';

/**
 * Builds `entry` as one ES module in memory, for a test or bench to hand to the page the real host
 * serves; nothing of it enters the program's own pages. Answers the entry chunk's code and every
 * output file's text by its name (workers and shared chunks too).
 */
export async function buildLibrary({ entry, fileName, minify = false, root, base, worker = false, oneFile = false }) {
  const output = await build({
    configFile: false,
    logLevel: 'silent',
    ...(root ? { root } : {}),
    ...(base ? { base } : {}),
    // React, reached through the feature indexes, reads this, and a library build leaves it to its
    // user; the JSX transform must agree with it.
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    oxc: { jsx: { runtime: 'automatic', development: false } },
    ...(worker ? { worker: { format: 'es' } } : {}),
    build: {
      write: false,
      minify,
      lib: { entry, formats: ['es'], fileName: () => fileName },
      ...(oneFile ? { rolldownOptions: { output: { codeSplitting: false } } } : {}),
    },
  });
  const files = new Map();
  let code;
  for (const result of Array.isArray(output) ? output : [output]) {
    if (!('output' in result)) continue;
    for (const item of result.output) {
      const text = item.type === 'chunk' ? item.code : typeof item.source === 'string' ? item.source : new TextDecoder().decode(item.source);
      files.set(item.fileName, text);
      if (item.type === 'chunk' && item.isEntry) code ??= text;
    }
  }
  if (code === undefined) throw new Error(`Building ${fileName} failed: the build produced no entry chunk`);
  return { code, files };
}
