import type { Browser } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { launchBrowser, pagesPerTest } from './browser';
import { startHost, type HostOptions, type RunningHost } from './host';

/** Options for a host, or a function giving them once the file's earlier hooks have run. */
export type HostSetup = HostOptions | (() => HostOptions | Promise<HostOptions>);

// Stands for a host that starts only in beforeAll, so a test file can name it at its top level.
function startedLater(get: () => RunningHost | undefined): RunningHost {
  const started = () => {
    const host = get();
    if (!host) throw new Error('Using the host failed: it starts in beforeAll, so use it inside a hook or a test');
    return host;
  };
  return {
    get urls() {
      return started().urls;
    },
    get home() {
      return started().home;
    },
    get process() {
      return started().process;
    },
    stop: () => started().stop(),
  };
}

/**
 * Starts one host per setup, in order, and one browser for the test file before its tests; after
 * them closes the browser and stops the hosts in reverse order. `openPage` opens a page per call
 * in its own browser context, closed after each test.
 */
export function withHosts(...setups: HostSetup[]) {
  const running: (RunningHost | undefined)[] = setups.map(() => undefined);
  let browser: Browser | undefined;

  beforeAll(async () => {
    for (const [i, setup] of setups.entries()) {
      running[i] = await startHost(typeof setup === 'function' ? await setup() : setup);
    }
    browser = await launchBrowser();
  });

  afterAll(async () => {
    await browser?.close();
    for (const host of [...running].reverse()) await host?.stop();
  });

  return {
    hosts: running.map((_, i) => startedLater(() => running[i])),
    openPage: pagesPerTest(() => browser!),
  };
}

/** withHosts for a single host. */
export function withHost(setup: HostSetup = {}) {
  const { hosts, openPage } = withHosts(setup);
  return { host: hosts[0], openPage };
}
