import { chmod, mkdir, mkdtemp, rename, rm, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors, launchBrowser, pagesPerTest } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';
import type { Browser } from 'playwright-core';

const realHost = process.env.VELMORA3_BIN ?? path.resolve(__dirname, '../build/velmora3-test-host');

// An installation as an update leaves it: <root>/current links to the version folder in use.
describe('restarting after an update is installed', () => {
  let root: string;
  let browser: Browser;
  let host: RunningHost | undefined;
  const openPage = pagesPerTest(() => browser);

  beforeAll(async () => {
    root = await mkdtemp(path.join(tmpdir(), 'velmora3-install-'));
    await mkdir(path.join(root, 'v1'));
    await mkdir(path.join(root, 'v2'));
    await symlink(realHost, path.join(root, 'v1', 'velmora3-test-host'));
    const next = path.join(root, 'v2', 'velmora3-test-host');
    await writeFile(next, '#!/bin/sh\necho "restarted from v2 with $*"\n');
    await chmod(next, 0o755);
    await symlink('v1', path.join(root, 'current'));
    browser = await launchBrowser();
  });

  afterAll(async () => {
    await browser?.close();
    await host?.stop();
    await rm(root, { recursive: true, force: true });
  });

  it('starts the program the installation link now points to, with the same arguments', async () => {
    allowPageErrors({ message: /net::ERR_CONNECTION_REFUSED|Failed to fetch dynamically imported module/, reason: 'the restart ends the host while the page may still be loading its parts' });
    const lines: string[] = [];
    host = await startHost({ binary: path.join(root, 'current', 'velmora3-test-host'), onLine: (l) => lines.push(l) });
    // The switch an installed update makes: one rename of the link.
    await symlink('v2', path.join(root, 'current.next'));
    await rename(path.join(root, 'current.next'), path.join(root, 'current'));
    const page = await openPage('main', host.urls.main);
    // Listen before asking: the restarted stand-in exits at once.
    const exited = new Promise<number | null>((resolve) => host!.process.once('exit', (code) => resolve(code)));
    await page.evaluate(() => window.__VELMORA_IPC__!.invoke('test_restart'));
    expect(await exited).toBe(0);
    expect(lines).toContain('restarted from v2 with --serve --port 0');
  });
});
