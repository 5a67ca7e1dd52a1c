// Bytes into the page through the loopback backend in headless Chromium: a 64 MB file through
// plugin:fs|read_file against fetch().arrayBuffer() of the same file from a loopback static
// server in the same browser, and a 124 MB text through read_text_file against fetch().text().
// Page-thread time of each call, sides alternating.
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { runBench } from '../lib/bench.mjs';
import { serveByteFiles, writeByteFiles } from './byteFiles.mjs';

const host = await startHost();
const files = writeByteFiles(appFolders(host.home).data);
const server = await serveByteFiles(appFolders(host.home).data);
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(host.urls.main);
  await page.waitForFunction(() => window.__VELMORA_IPC__ !== undefined);
  const timed = (kind, file) =>
    page.evaluate(async ([kind, file, origin]) => {
      const ipc = window.__VELMORA_IPC__;
      const start = performance.now();
      if (kind === 'read_file') await ipc.invoke('plugin:fs|read_file', { path: file });
      else if (kind === 'read_text_file') await ipc.invoke('plugin:fs|read_text_file', { path: file });
      else if (kind === 'fetch') await (await fetch(`${origin}raster.tif`, { cache: 'no-store' })).arrayBuffer();
      else await (await fetch(`${origin}survey.xyz`, { cache: 'no-store' })).text();
      return performance.now() - start;
    }, [kind, file, server.url]);
  const figure = (name, ours, file, base) => ({
    figure: name,
    baseline: 'fetch, loopback server',
    warmup: 1,
    sides: [
      { name: `plugin:fs|${ours}`, run: () => timed(ours, file) },
      { name: 'fetch, loopback server', run: () => timed(base) },
    ],
  });
  await runBench({
    bench: 'byte replies, serve',
    runs: 7,
    figures: [
      figure(`64 MB file (${files.sizes.raster} bytes)`, 'read_file', files.raster, 'fetch'),
      figure(`124 MB text (${files.sizes.text} bytes)`, 'read_text_file', files.text, 'fetch_text'),
    ],
  });
} finally {
  await browser.close();
  await server.close();
  await host.stop();
}
