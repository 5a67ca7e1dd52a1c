import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vite';

const webRoot = fileURLToPath(new URL('./web', import.meta.url));
const distDir = fileURLToPath(new URL('./dist', import.meta.url));

// The globe engine's workers and assets, served from the page's own table under /cesium/: only the
// workers the home globe starts, with the chunks they import, and every asset the engine loads by
// itself (a missing one would be answered with the page's HTML). The precession tables are kept
// whole since the engine picks one by the date.
const cesiumBuild = fileURLToPath(new URL('./node_modules/cesium/Build/Cesium', import.meta.url));
const CESIUM_WORKERS = [
  'createGeometry',
  'createRectangleGeometry',
  'createPolylineGeometry',
  'combineGeometry',
  'createVerticesFromHeightmap',
  'upsampleQuantizedTerrainMesh',
  'transferTypedArrayTest',
  'incrementallyBuildTerrainPicker',
];
const CESIUM_ASSETS = [
  'Assets/Textures/NaturalEarthII',
  'Assets/approximateTerrainHeights.json',
  'Assets/IAU2006_XYS',
  'Assets/Images',
];

function cesiumStatic(): Plugin {
  return {
    name: 'cesium-static',
    apply: 'build',
    writeBundle() {
      const out = join(distDir, 'cesium');
      const pending = CESIUM_WORKERS.map((name) => `Workers/${name}.js`);
      const copied = new Set<string>();
      while (pending.length > 0) {
        const file = pending.pop()!;
        if (copied.has(file)) continue;
        copied.add(file);
        const text = readFileSync(join(cesiumBuild, file), 'utf8');
        for (const [, chunk] of text.matchAll(/"\.\/(chunk-[A-Z0-9]+\.js)"/g)) pending.push(`Workers/${chunk}`);
        mkdirSync(dirname(join(out, file)), { recursive: true });
        cpSync(join(cesiumBuild, file), join(out, file));
      }
      for (const asset of CESIUM_ASSETS) cpSync(join(cesiumBuild, asset), join(out, asset), { recursive: true });
    },
  };
}

// The WebP codec's code files, one folder each under /webp/, loaded by the imagery worker on first use.
const webpCodec = fileURLToPath(new URL('./node_modules/@jsquash/webp/codec', import.meta.url));
const WEBP_FILES = ['enc/webp_enc.wasm', 'enc/webp_enc_simd.wasm', 'dec/webp_dec.wasm'];

// The glue's own wasm address would make the bundler emit a second copy into assets/.
function webpAddresses(): Plugin {
  return {
    name: 'webp-addresses',
    transform(code, id) {
      if (!id.includes('/@jsquash/webp/codec/')) return null;
      return code.replace(/new URL\("(webp_(enc|dec)[a-z_]*\.wasm)",import\.meta\.url\)\.href/g, '"/webp/$2/$1"');
    },
  };
}

function webpStatic(): Plugin {
  return {
    name: 'webp-static',
    apply: 'build',
    writeBundle() {
      for (const file of WEBP_FILES) {
        const to = join(distDir, 'webp', file);
        mkdirSync(dirname(to), { recursive: true });
        cpSync(join(webpCodec, file), to);
      }
    },
  };
}

// The Draco decoder's files under /draco/gltf/, and its worker as a file of its own: the page's
// policy runs no worker from a blob: address, which is how the loader would otherwise start it.
const dracoDir = fileURLToPath(new URL('./node_modules/three/examples/jsm/libs/draco/gltf', import.meta.url));
const dracoLoaderFile = fileURLToPath(new URL('./node_modules/three/examples/jsm/loaders/DRACOLoader.js', import.meta.url));
const DRACO_FILES = ['draco_decoder.js', 'draco_decoder.wasm', 'draco_wasm_wrapper.js'];
const DRACO_WORKER = 'draco_worker.js';

/** The wrapper followed by the loader's own worker body, as the loader joins them. */
function dracoWorkerSource(): string {
  const loader = readFileSync(dracoLoaderFile, 'utf8');
  const start = loader.indexOf('function DRACOWorker() {');
  const end = loader.lastIndexOf('export {');
  if (start < 0 || end < start) throw new Error('The Draco worker body was not found in DRACOLoader.js.');
  const fn = loader.slice(start, end);
  const body = fn.substring(fn.indexOf('{') + 1, fn.lastIndexOf('}'));
  return ['/* draco decoder */', readFileSync(join(dracoDir, 'draco_wasm_wrapper.js'), 'utf8'), '', '/* worker */', body].join('\n');
}

function dracoStatic(): Plugin {
  return {
    name: 'draco-static',
    apply: 'build',
    writeBundle() {
      const folder = join(distDir, 'draco', 'gltf');
      mkdirSync(folder, { recursive: true });
      for (const file of DRACO_FILES) cpSync(join(dracoDir, file), join(folder, file));
      writeFileSync(join(folder, DRACO_WORKER), dracoWorkerSource());
    },
  };
}

export default defineConfig({
  plugins: [cesiumStatic(), webpStatic(), dracoStatic(), webpAddresses()],
  root: webRoot,
  base: '/',
  // Automatic JSX runtime, same as tsconfig's "react-jsx".
  oxc: {
    jsx: { runtime: 'automatic' },
  },
  build: {
    outDir: distDir,
    emptyOutDir: true,
    // One main sheet for the whole page: no lazy chunk injects a sheet of its own.
    cssCodeSplit: false,
    rolldownOptions: {
      input: {
        index: fileURLToPath(new URL('./web/index.html', import.meta.url)),
        video: fileURLToPath(new URL('./web/video.html', import.meta.url)),
      },
      // The fonts keep their own names under /fonts/.
      output: {
        assetFileNames: (asset) =>
          (asset.names ?? []).some((name) => name.endsWith('.woff2'))
            ? 'fonts/[name][extname]'
            : 'assets/[name]-[hash][extname]',
      },
    },
  },
  worker: {
    format: 'es',
    plugins: () => [webpAddresses()],
  },
});
