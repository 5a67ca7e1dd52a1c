import { configDefaults, defineConfig } from 'vitest/config';

export default defineConfig({
  oxc: {
    jsx: { runtime: 'automatic' },
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['web/testSetup.ts'],
    include: ['web/**/*.test.ts', 'src/framework/core/ipc/*.test.ts', 'scripts/**/*.test.ts', 'bench/lib/**/*.test.ts', 'tools/harness/**/*.test.ts'],
    // The import check's fixtures name files as tests do; they are read, never run.
    exclude: [...configDefaults.exclude, 'scripts/fixtures/**'],
  },
});
