// The page-thread script time of an 80 MB update download (served in 16 KiB writes, about 5,000
// progress messages) through the real host in serve mode, Chromium: the "Software update" dialog
// open over the home screen against the same download into a bare Channel whose handler only
// counts, in the same page, alternating, several runs. Per run: the page's script time
// (Performance.getMetrics ScriptDuration) from the press of "Download update" (or the bare call)
// until the package is in, divided by the progress messages the page received (counted in the
// bridge's frames, so both sides are counted the same way).
// Run: node bench/updates/download_progress.bench.mjs   (--runs N; 5 by default)
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { launchChromium } from '../lib/pageBench.mjs';
import { runBench } from '../lib/bench.mjs';
import { makePackage, makeUpdateKey, manifest } from '../../tests/peers/updates/update_packages.mjs';

const repo = path.resolve(import.meta.dirname, '../..');
const MODULE_PATH = '/__bench__/channel.js';
const work = mkdtempSync(path.join(tmpdir(), 'velmora-bench-updates-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));

// The stand-in of the update server, serving what is written under served/.
const served = path.join(work, 'served');
mkdirSync(served);
const standIn = spawn('/usr/bin/python3', [path.join(repo, 'tests/peers/updates/update_standin.py'), '--cert-dir', path.join(work, 'certs'), '--root', served], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const ready = await new Promise((resolve, reject) => {
  let text = '';
  standIn.stdout.on('data', (chunk) => {
    text += chunk;
    if (text.includes('\n')) resolve(JSON.parse(text.split('\n')[0]));
  });
  standIn.on('exit', (code) => reject(new Error(`the update stand-in ended with ${code}`)));
});
const url = (route) => `https://127.0.0.1:${ready.port}${route}`;

const key = makeUpdateKey();
const bytes = makePackage(path.join(work, 'package'), { velmora3: '#!/bin/sh\nexit 0\n', filler: randomBytes(80_000_000) });
writeFileSync(path.join(served, 'package.tar.gz'), bytes);
mkdirSync(path.join(served, 'stable'));
writeFileSync(path.join(served, 'stable', 'latest.json'), manifest({ version: '3.21.0', notes: null, url: url('/files/package.tar.gz'), signature: key.sign(bytes) }));

const host = await startHost({
  env: { VELMORA3_UPDATE_BASE_URL: url('/files'), VELMORA3_EXTRA_CA_BUNDLE: ready.caBundle, VELMORA3_TEST_UPDATER_PUBKEY: key.publicKey },
});
const browser = await launchChromium();
const code = (await buildLibrary({ entry: path.join(repo, 'bench/updates/channelEntry.ts'), fileName: 'channel.js', minify: true })).code;

try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: code }));
  // Offered once already, so the silent check at start only tells the home header.
  await page.addInitScript(() => localStorage.setItem('velmora3.updateOfferedVersion', '3.21.0'));
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await cdp.send('Network.enable');
  let progressMessages = 0;
  cdp.on('Network.webSocketFrameReceived', ({ response }) => {
    progressMessages += response.payloadData.split('"event":"progress"').length - 1;
  });
  const scriptSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;

  // A fresh start of the page with the release known (the silent check has run), idle.
  async function freshHome() {
    await page.goto(host.urls.main, { waitUntil: 'load' });
    await page.getByRole('button', { name: 'Update to v3.21.0' }).waitFor({ timeout: 30_000 });
    await page.evaluate(`import('${MODULE_PATH}').then((m) => { window.__bridge = m; })`);
    await page.waitForFunction(() => '__bridge' in window);
    await page.waitForTimeout(500);
  }

  async function measured(work) {
    progressMessages = 0;
    const before = await scriptSeconds();
    const counted = await work();
    const after = await scriptSeconds();
    if (progressMessages < 1000) throw new Error(`only ${progressMessages} progress messages arrived`);
    if (counted !== undefined && counted !== progressMessages) throw new Error(`the page counted ${counted} messages, the frames held ${progressMessages}`);
    return ((after - before) * 1e6) / progressMessages;
  }

  const dialogSide = async () => {
    await freshHome();
    await page.getByRole('button', { name: 'Update to v3.21.0' }).click();
    await page.getByRole('button', { name: 'Download update' }).waitFor();
    return measured(() =>
      // Pressed and awaited in the page itself, so no polling from outside adds to its script time.
      page.evaluate(
        () =>
          new Promise((resolve) => {
            const done = () => [...document.querySelectorAll('.wizard-actions button')].some((b) => b.textContent === 'Restart to update');
            const observer = new MutationObserver(() => {
              if (!done()) return;
              observer.disconnect();
              resolve(undefined);
            });
            observer.observe(document.body, { subtree: true, childList: true, characterData: true });
            [...document.querySelectorAll('button')].find((b) => b.textContent === 'Download update').click();
          }),
      ),
    );
  };

  const bareSide = async () => {
    await freshHome();
    await page.evaluate(() => window.__bridge.invoke('updates_check', { channel: 'stable' }));
    return measured(() =>
      page.evaluate(async () => {
        const { Channel, invoke } = window.__bridge;
        let count = 0;
        const channel = new Channel();
        channel.onmessage = (message) => {
          if (message.event === 'progress') count += 1;
        };
        await invoke('updates_download', { onEvent: channel });
        channel.close();
        return count;
      }),
    );
  };

  await runBench({
    bench: 'update download progress',
    runs: 5,
    figures: [
      {
        figure: '80 MB package, per progress message',
        unit: 'µs',
        baseline: 'bare Channel counting',
        warmup: 1,
        sides: [
          { name: 'dialog over the home screen', run: dialogSide },
          { name: 'bare Channel counting', run: bareSide },
        ],
      },
    ],
  });
} finally {
  await browser.close();
  await host.stop();
  standIn.kill('SIGTERM');
}
