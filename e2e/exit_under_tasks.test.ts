import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors, launchBrowser, pagesPerTest } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';
import { startStandIn, type StandIn } from './harness/standins';

// A close under a running task: the task is asked to stop, waited for up to 2 s, and the process
// then ends normally; only a task that ignores the request makes it end without clean-up.
const BOUND_MS = 2_000;
const FALLBACK_LINE = 'Exiting without clean-up';

let work: string;
let gebco: StandIn;
let browser: Browser;

beforeAll(async () => {
  work = await mkdtemp(path.join(tmpdir(), 'velmora3-exit-'));
  gebco = await startStandIn('gebco/gebco_standin.py', path.join(work, 'certs'));
  browser = await launchBrowser();
}, 60_000);

afterAll(async () => {
  await browser?.close();
  gebco?.stop();
  if (work) await rm(work, { recursive: true, force: true });
});

const openPage = pagesPerTest(() => browser);

async function closeUnder(command: string, args: unknown, settle: number) {
  const datasetPath = gebco.ready.datasetPath as string;
  const host: RunningHost = await startHost({
    env: {
      VELMORA3_GEBCO_DATASET_URL: gebco.url(`/stall${datasetPath}`),
      VELMORA3_EXTRA_CA_BUNDLE: gebco.caBundle,
    },
  });
  let stderr = '';
  host.process.stderr!.on('data', (chunk: string) => (stderr += chunk));
  try {
    const page = await openPage('main', host.urls.main);
    type Flag = { __settled?: boolean };
    await page.evaluate(
      ([cmd, a]) => {
        (window as Flag).__settled = false;
        void window.__VELMORA_IPC__!.invoke(cmd as string, a).finally(() => ((window as Flag).__settled = true));
      },
      [command, args] as const,
    );
    await new Promise((resolve) => setTimeout(resolve, settle));
    expect(await page.evaluate(() => (window as Flag).__settled), 'the call was still running').toBe(false);
    const exited = new Promise<{ code: number | null; ms: number }>((resolve) => {
      const start = performance.now();
      host.process.once('exit', (code) => resolve({ code, ms: performance.now() - start }));
    });
    host.process.kill('SIGTERM');
    const result = await exited;
    return { ...result, stderr };
  } finally {
    await host.stop();
  }
}

describe('exit under running tasks', () => {
  const hostEnds = () =>
    allowPageErrors({ message: /./, reason: 'the test ends the host under the home screen: whatever the page was loading or calling then fails' });

  it('a stalled bathymetry transfer is cancelled within the bound and the process ends cleanly', async () => {
    hostEnds();
    const box = { latMin: 10, latMax: 10.1, lonMin: 20, lonMax: 20.1 };
    const { code, ms, stderr } = await closeUnder('gebco_fetch_subset', box, 1_000);
    expect(code).toBe(0);
    expect(stderr).not.toContain(FALLBACK_LINE);
    expect(ms).toBeLessThan(BOUND_MS + 1_500);
  }, 60_000);

  it('a task that ignores its stop request makes the bounded fallback happen, named in the log', async () => {
    hostEnds();
    const { code, ms, stderr } = await closeUnder('test_task_ignoring_stop', {}, 300);
    expect(code).toBe(0);
    expect(stderr).toContain(`${FALLBACK_LINE}: 1 task(s) still running after 2 s: test_task_ignoring_stop`);
    expect(ms).toBeGreaterThanOrEqual(BOUND_MS - 100);
    expect(ms).toBeLessThan(BOUND_MS + 3_000);
  }, 60_000);
});
