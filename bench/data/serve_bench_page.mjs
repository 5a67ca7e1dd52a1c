// The set-up the serve-mode data benches share: the data layer and the import worker built once,
// and a page of a real host (its own temporary home) that can import them, the records probe
// loaded. Several hosts may be opened in one browser, each in its own context.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { hostBinary, repoRoot as root, startHost } from '../../tools/harness/host.mjs';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
const PREFIX = '/__bench__/terrains/';
/** Where the page imports the data layer from. */
export const modulePath = `${PREFIX}project-terrains.js`;

// The data layer and the import worker, every output under one prefix.
export async function buildModule() {
  const entry = join(root, 'e2e/fixtures/projectTerrainsEntry.ts');
  const { files } = await buildLibrary({ entry, fileName: 'project-terrains.js', minify: true, base: PREFIX, worker: true });
  return new Map([...files].map(([name, text]) => [PREFIX + name, text]));
}

/** Chromium, answering `files` to every page and worker of it. */
export async function launchBrowser(files) {
  const browser = await launchChromium();
  // A context's routes never see a worker started by a worker (the import worker's tile workers),
  // so the module's files are answered for the whole browser as well.
  const cdp = await browser.newBrowserCDPSession();
  cdp.on('Fetch.requestPaused', ({ requestId, request }) => {
    const body = files.get(new URL(request.url).pathname);
    if (body === undefined) return cdp.send('Fetch.continueRequest', { requestId }).catch(() => {});
    const responseHeaders = [{ name: 'Content-Type', value: 'text/javascript' }];
    return cdp.send('Fetch.fulfillRequest', { requestId, responseCode: 200, responseHeaders, body: Buffer.from(body).toString('base64') }).catch(() => {});
  });
  await cdp.send('Fetch.enable', { patterns: [{ urlPattern: `*${PREFIX}*` }] });
  return browser;
}

/** A host on `binary` with its page open and settled; `routes` maps further bench paths to bodies. */
export async function openBenchPage(browser, files, { binary = hostBinary(), routes = new Map() } = {}) {
  const host = await startHost({ binary });
  const { home, process: child } = host;
  let context;
  const close = async () => {
    await context?.close().catch(() => {});
    await host.stop();
  };
  try {
    context = await browser.newContext();
    await context.route('**/__bench__/**', (route) => {
      const path = new URL(route.request().url()).pathname;
      const module = files.get(path);
      if (module !== undefined) return route.fulfill({ status: 200, contentType: 'text/javascript', body: module });
      const body = routes.get(path);
      return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'application/octet-stream', body });
    });
    const page = await context.newPage();
    await page.goto(host.urls.main);
    // The home screen runs the database's schema as the page loads; a second run beside it would race.
    await page.locator('.home-carte, .etat-vide').first().waitFor();
    // The page's script policy refuses inline scripts; the probe is evaluated instead.
    await page.evaluate(readFileSync(join(import.meta.dirname, 'project_records_probe.js'), 'utf8').replace('function loadProjectRecords', 'window.loadProjectRecords = function'));
    return { page, home, child, close };
  } catch (error) {
    await close();
    throw error;
  }
}
