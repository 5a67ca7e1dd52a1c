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
    rolldownOptions: {
      input: {
        index: fileURLToPath(new URL('./web/index.html', import.meta.url)),
        video: fileURLToPath(new URL('./web/video.html', import.meta.url)),
      },
    },
  },
  worker: {
    format: 'es',
  },
});
