import { availableParallelism } from 'node:os';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// End-to-end tests drive the real host and a real browser; each file starts its own, so files run
// side by side. Each worker's host and browser use about two cores under load, and the scene
// tests' software rendering more: six at a time keeps their timing honest on a machine of a dozen cores or more.
const workers = Number(process.env.VELMORA3_E2E_WORKERS) || Math.max(1, Math.min(6, Math.floor(availableParallelism() / 2)));

export default defineConfig({
  root: fileURLToPath(new URL('..', import.meta.url)),
  test: {
    environment: 'node',
    include: ['e2e/**/*.test.ts'],
    maxWorkers: workers,
    // A test's software-drawn frames and screenshots can take three times as long on a busy machine.
    testTimeout: 180_000,
    // Software rendering on a shared machine: a test whose frames a load spike starved gets one more
    // try, reported as retried; a fault that fails twice still fails the run.
    retry: 1,
    hookTimeout: 180_000,
    teardownTimeout: 30_000,
    // Waits for what a busy machine's page shows late; a poll still fails when its state never comes.
    expect: { poll: { timeout: 10_000 } },
  },
});
