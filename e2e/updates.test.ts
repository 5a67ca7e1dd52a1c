import { copyFile, mkdir, mkdtemp, readFile, rm, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makePackage, makeUpdateKey, manifest, type UpdateKey } from '../tests/peers/updates/update_packages.mjs';
import { allowPageErrors, artifactsDir, launchBrowser, pagesPerTest } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';
import { startStandIn, type StandIn } from './harness/standins';

const testHost = process.env.VELMORA3_BIN ?? path.resolve(__dirname, '../build/velmora3-test-host');
const NOTES = 'Faster labels on the seabed.\nPoints of interest keep their folder when moved.';

// The update flow through the real host and an HTTPS stand-in of the update server, with packages
// signed by a key made for this run.
describe('updates in the page', () => {
  let work: string;
  let root: string;
  let requestLog: string;
  let key: UpdateKey;
  let standIn: StandIn;
  let browser: Browser;
  let host: RunningHost | undefined;
  let packageBytes: Buffer;
  const openPage = pagesPerTest(() => browser);

  const hostEnv = () => ({
    VELMORA3_UPDATE_BASE_URL: standIn.url('/files'),
    VELMORA3_EXTRA_CA_BUNDLE: standIn.caBundle,
    VELMORA3_TEST_UPDATER_PUBKEY: key.publicKey,
  });
  const sharedHost = async () => (host ??= await startHost({ env: hostEnv() }));

  // What the stand-in offers on a channel; read afresh on every request.
  async function offer(channel: string, version: string, route: string, signature = key.sign(packageBytes)) {
    await mkdir(path.join(root, channel), { recursive: true });
    await writeFile(
      path.join(root, channel, 'latest.json'),
      manifest({ version, notes: NOTES, url: standIn.url(`/${route}/package.tar.gz`), signature }),
    );
  }

  const dialog = (page: Page) => page.getByRole('dialog', { name: 'Software update' });
  const shot = (page: Page, name: string) => page.screenshot({ path: path.join(artifactsDir, `updates-${name}.png`) });

  // Every size text and bar value the dialog shows, as it changes.
  async function watchProgress(page: Page) {
    await page.evaluate(() => {
      const seen: { text: string; value: string | null }[] = [];
      (window as unknown as { __progress: typeof seen }).__progress = seen;
      new MutationObserver(() => {
        const box = document.querySelector('.maj-progres');
        if (!box) return;
        const entry = { text: box.textContent ?? '', value: box.querySelector('progress')?.getAttribute('value') ?? null };
        const last = seen.at(-1);
        if (!last || last.text !== entry.text || last.value !== entry.value) seen.push(entry);
      }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
    });
  }
  const progress = (page: Page) =>
    page.evaluate(() => (window as unknown as { __progress: { text: string; value: string | null }[] }).__progress);

  beforeAll(async () => {
    work = await mkdtemp(path.join(tmpdir(), 'velmora3-updates-'));
    root = path.join(work, 'served');
    requestLog = path.join(work, 'requests.log');
    await mkdir(root);
    key = makeUpdateKey();
    // Incompressible filler, so the download comes in many pieces.
    packageBytes = makePackage(path.join(work, 'package'), {
      velmora3: '#!/bin/sh\nexit 0\n',
      'velmora3-test-host': '#!/bin/sh\necho "updated program started with $*"\n',
      filler: (await import('node:crypto')).randomBytes(3_000_000),
    });
    await writeFile(path.join(root, 'package.tar.gz'), packageBytes);
    [standIn, browser] = await Promise.all([
      startStandIn('updates/update_standin.py', path.join(work, 'certs'), ['--root', root, '--request-log', requestLog]),
      launchBrowser(),
    ]);
    await mkdir(artifactsDir, { recursive: true });
  });

  afterAll(async () => {
    await browser?.close();
    await host?.stop();
    standIn?.stop();
    await rm(work, { recursive: true, force: true });
  });

  it('offers a release by itself 5 s after start, downloads it with its progress, and does not offer it again', async () => {
    await offer('stable', '3.21.0', 'slow/files');
    const page = await openPage('main', (await sharedHost()).urls.main);
    await watchProgress(page);
    const shown = dialog(page);
    await shown.waitFor({ timeout: 15_000 });
    await expect.poll(() => shown.locator('.maj-version').textContent()).toBe('Velmora 3 3.21.0 is available — you have 3.20.0.');
    expect(await shown.locator('.maj-notes').innerText()).toBe(NOTES);
    await shot(page, '1-offered');

    await shown.getByRole('button', { name: 'Download update' }).click();
    await shown.locator('.maj-progres').waitFor();
    await expect.poll(() => shown.locator('.maj-progres-texte').textContent()).toMatch(/^[1-9]\d*\.\d MB of 3\.\d MB$/);
    await shot(page, '2-downloading');
    await shown.getByText(/^Downloaded\. Velmora 3 restarts to finish installing/).waitFor({ timeout: 30_000 });
    await shot(page, '3-downloaded');
    expect(await shown.getByRole('button', { name: 'Restart to update' }).evaluate((b) => b === document.activeElement)).toBe(true);
    const seen = await progress(page);
    // Before the first piece the size is not known yet; from then on every text has it.
    const sized = seen.filter((s) => s.value !== null);
    expect(new Set(sized.map((s) => Number(s.value)).filter((v) => v > 0 && v < 1)).size).toBeGreaterThan(2);
    expect(sized.every((s) => /^\d+\.\d MB of 3\.\d MB$/.test(s.text))).toBe(true);

    // A later start finds the same release: the home screen says so, the dialog stays shut.
    await page.reload();
    const update = page.getByRole('button', { name: 'Update to v3.21.0' });
    await update.waitFor({ timeout: 15_000 });
    await page.waitForTimeout(1000);
    expect(await dialog(page).count()).toBe(0);
    await shot(page, '4-home-after-reload');
  });

  it('a download without a size shows an indeterminate bar and the size received', async () => {
    await offer('stable', '3.21.0', 'slow/chunked');
    const page = await openPage('main', (await sharedHost()).urls.main);
    await page.getByRole('button', { name: 'Check for updates' }).click();
    await watchProgress(page);
    await dialog(page).getByRole('button', { name: 'Download update' }).click();
    await dialog(page).getByRole('button', { name: 'Restart to update' }).waitFor({ timeout: 30_000 });
    const seen = await progress(page);
    expect(new Set(seen.map((s) => s.text)).size).toBeGreaterThan(2);
    expect(seen.every((s) => s.value === null && /^\d+\.\d MB$/.test(s.text))).toBe(true);
  });

  it('a package signed by another key fails its security check and is offered again', async () => {
    await offer('stable', '3.21.0', 'files', makeUpdateKey().sign(packageBytes));
    const page = await openPage('main', (await sharedHost()).urls.main);
    await page.getByRole('button', { name: 'Check for updates' }).click();
    await dialog(page).getByRole('button', { name: 'Download update' }).click();
    const alert = dialog(page).getByRole('alert');
    await alert.waitFor();
    expect(await alert.textContent()).toMatch(/^The downloaded update failed its security check and was not installed\. \(.*signature.*\)$/i);
    expect(await dialog(page).getByRole('button', { name: 'Download update' }).count()).toBe(1);
    await shot(page, '5-security-check');
  });

  it('choosing Beta stores it and asks the beta channel', async () => {
    await offer('stable', '3.21.0', 'files');
    await offer('beta', '3.22.0-rc.1', 'files');
    const page = await openPage('main', (await sharedHost()).urls.main);
    await page.getByRole('button', { name: 'Check for updates' }).click();
    await dialog(page).getByRole('button', { name: 'Download update' }).waitFor();
    await dialog(page).getByRole('button', { name: 'Update channel: Stable' }).click();
    await page.getByRole('option', { name: 'Beta — release candidates, for the Corvane team' }).click();
    await expect.poll(() => dialog(page).locator('.maj-version').textContent()).toContain('3.22.0-rc.1');
    expect(await page.evaluate(() => localStorage.getItem('velmora3.updateChannel'))).toBe('beta');
    expect((await readFile(requestLog, 'utf8')).split('\n')).toContain('/files/beta/latest.json');
    await shot(page, '6-beta');
  });

  it("opens What's new on the first start after the version changed, and not after a reload", async () => {
    const page = await openPage('main', (await sharedHost()).urls.main, {
      // Once per browser tab: the version an earlier start left behind.
      initScript: () => {
        if (sessionStorage.getItem('seeded') === null) {
          localStorage.setItem('velmora3.lastSeenVersion', '3.19.0');
          sessionStorage.setItem('seeded', 'yes');
        }
      },
    });
    const whatsNew = page.getByRole('dialog', { name: "What's new" });
    await whatsNew.waitFor({ timeout: 15_000 });
    expect(await whatsNew.locator('.whats-new-entry h3').first().textContent()).toMatch(/^3\.20\.0 — \d{4}-\d\d-\d\d$/);
    expect(await whatsNew.locator('.whats-new-section li').count()).toBeGreaterThan(0);
    await shot(page, '7-whats-new');
    expect(await page.evaluate(() => localStorage.getItem('velmora3.lastSeenVersion'))).toBe('3.20.0');
    await page.reload();
    await page.getByRole('button', { name: "What's new" }).waitFor({ timeout: 15_000 });
    await page.waitForTimeout(1000);
    expect(await whatsNew.count()).toBe(0);
  });

  it('an unreachable server is worded and offers Check again', async () => {
    // The offline default: the update address is a closed port.
    const offline = await startHost({ env: { VELMORA3_TEST_UPDATER_PUBKEY: key.publicKey } });
    try {
      const page = await openPage('main', offline.urls.main);
      await page.getByRole('button', { name: 'Check for updates' }).click();
      const alert = dialog(page).getByRole('alert');
      await alert.waitFor({ timeout: 15_000 });
      expect(await alert.textContent()).toMatch(/^Couldn't reach the update server\. Check the internet connection and try again\. \(.+\)$/);
      expect(await dialog(page).getByRole('button', { name: 'Check again' }).count()).toBe(1);
      await shot(page, '8-unreachable');
    } finally {
      await offline.stop();
    }
  });

  it("the shipped program keeps its built key: a run's key changes nothing there", async () => {
    await offer('stable', '3.21.0', 'files');
    const shipped = await startHost({ binary: path.join(path.dirname(testHost), 'velmora3'), env: hostEnv() });
    try {
      const page = await openPage('main', shipped.urls.main);
      await page.getByRole('button', { name: 'Check for updates' }).click();
      await dialog(page).getByRole('button', { name: 'Download update' }).click();
      const alert = dialog(page).getByRole('alert');
      await alert.waitFor({ timeout: 15_000 });
      expect(await alert.textContent()).toMatch(/^The downloaded update failed its security check/);
    } finally {
      await shipped.stop();
    }
  });

  it('Restart to update installs the package and starts the new program with the same arguments', async () => {
    await offer('stable', '3.21.0', 'files');
    // The installation check reads the program's real path: a copy, not a link.
    allowPageErrors({ message: /net::ERR_CONNECTION_REFUSED|Failed to fetch dynamically imported module/, reason: 'the restart ends the host while the globe still loads its tiles' });
    const installation = await mkdtemp(path.join(work, 'installation-'));
    await mkdir(path.join(installation, 'v1'));
    await copyFile(testHost, path.join(installation, 'v1', 'velmora3-test-host'));
    await symlink('v1', path.join(installation, 'current'));
    const lines: string[] = [];
    const installed = await startHost({
      binary: path.join(installation, 'current', 'velmora3-test-host'),
      env: hostEnv(),
      onLine: (line) => lines.push(line),
    });
    try {
      const exited = new Promise<number | null>((resolve) => installed.process.once('exit', (code) => resolve(code)));
      const page = await openPage('main', installed.urls.main);
      await page.getByRole('button', { name: 'Check for updates' }).click();
      await dialog(page).getByRole('button', { name: 'Download update' }).click();
      await dialog(page).getByRole('button', { name: 'Restart to update' }).click();
      expect(await exited).toBe(0);
      await expect.poll(() => lines).toContain('updated program started with --serve --port 0');
      // The page outlived its host: it still says the update is being installed.
      expect(await dialog(page).getByText('Installing…').count()).toBe(1);
    } finally {
      await installed.stop();
    }
  });
});
