import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'vite';

/**
 * Builds `entry` as one ES module (or one classic script) in memory, for a test or bench to hand to the page the real host
 * serves; nothing of it enters the program's own pages. Answers the entry chunk's code and every
 * output file's text by its name (workers and shared chunks too).
 */
export async function buildLibrary({ entry, fileName, minify = false, root, base, worker = false, oneFile = false, format = 'es', name, plugins = [], external }) {
  const output = await build({
    configFile: false,
    logLevel: 'silent',
    // `plugins` swap modules (a Node stand-in for the bridge); `external` leaves imports to Node.
    plugins,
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
      // 'iife' (a classic script setting the global `name`) for a page that takes no modules.
      lib: { entry, formats: [format], ...(name ? { name } : {}), fileName: () => fileName },
      ...(oneFile || external ? { rolldownOptions: { ...(external ? { external } : {}), ...(oneFile ? { output: { codeSplitting: false } } : {}) } } : {}),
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

// Built modules are imported from inside the repository, so the imports a build leaves out
// (`external`) resolve to its node_modules.
const importDir = () => path.join(import.meta.dirname, '../../node_modules/.cache/velmora3-harness');

async function importBuilt(code) {
  const dir = mkdtempSync(path.join((mkdirSync(importDir(), { recursive: true }), importDir()), 'library-'));
  try {
    const file = path.join(dir, 'library.mjs');
    writeFileSync(file, code);
    return await import(pathToFileURL(file).href);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * Builds `entry` (a TypeScript module of web/ or a bench's own entry) as one file and imports it
 * into this process, so a bench or test in Node calls the page's own code.
 */
export async function importLibrary(entry, options = {}) {
  const { code } = await buildLibrary({ ...options, entry, fileName: 'library.mjs', oneFile: true });
  return importBuilt(code);
}

/**
 * Several modules of the repository (paths from its root, "/web/..."), built together so they
 * share one copy of what they import; answers each one's exports by its path.
 */
export async function importModules(paths, options = {}) {
  const dir = mkdtempSync(path.join((mkdirSync(importDir(), { recursive: true }), importDir()), 'entry-'));
  try {
    const entry = path.join(dir, 'entry.ts');
    const root = path.resolve(import.meta.dirname, '../..');
    writeFileSync(entry, paths.map((p, i) => `export * as m${i} from ${JSON.stringify(path.join(root, p))};`).join('\n'));
    const { code } = await buildLibrary({ ...options, entry, fileName: 'library.mjs', oneFile: true });
    const built = await importBuilt(code);
    return Object.fromEntries(paths.map((p, i) => [p, built[`m${i}`]]));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * Builds an HTML page with Vite into `outDir`, for a test or bench that serves it itself: `root`'s
 * index.html, or `input` (an HTML file under root). `alias` swaps modules (a lifted cap); `vite`
 * adds to the options, `configFile` builds with the program's own config instead of none.
 */
export async function buildPage({ root, outDir, input, base, alias = [], configFile = false, vite = {} }) {
  await build({
    configFile,
    logLevel: 'error',
    root,
    ...(base ? { base } : {}),
    oxc: { jsx: { runtime: 'automatic' } },
    worker: { format: 'es' },
    ...vite,
    resolve: { ...(alias.length ? { alias } : {}), ...vite.resolve },
    build: {
      outDir,
      emptyOutDir: true,
      chunkSizeWarningLimit: 1e9,
      ...(input ? { rolldownOptions: { input } } : {}),
      ...vite.build,
    },
  });
  return outDir;
}
