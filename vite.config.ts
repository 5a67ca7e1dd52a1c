import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

const webRoot = fileURLToPath(new URL('./web', import.meta.url));
const distDir = fileURLToPath(new URL('./dist', import.meta.url));

export default defineConfig({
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
  },
});
