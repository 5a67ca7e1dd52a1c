import type { Page, Route } from 'playwright-core';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { FixturePage } from './fixturePages';
import type { RunningHost } from './host';

const TYPES: Record<string, string> = { '.html': 'text/html', '.css': 'text/css', '.woff2': 'font/woff2' };

/** The host's bridge element, as it puts it into the main window's page. */
export async function hostBridgeElement(host: RunningHost): Promise<string> {
  const main = await (await fetch(host.urls.main)).text();
  const element = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(main)?.[0];
  if (!element) throw new Error('the host served no bridge element');
  return element;
}

/**
 * Opens a built fixture page in the main window's origin with the host's bridge element in its
 * head, so it talks to the host as the main window. A routed page counts as coming from outside the
 * machine, so the bridge's loopback socket needs leave.
 */
export async function openHostFixturePage(page: Page, host: RunningHost, fixture: FixturePage, bridgeElement: string): Promise<void> {
  await page.context().grantPermissions(['local-network-access']);
  const origin = new URL(host.urls.main).origin;
  await page.route(`${origin}${fixture.base}**`, (route: Route) => {
    const name = new URL(route.request().url()).pathname.slice(fixture.base.length);
    const body = readFileSync(path.join(fixture.dir, name));
    const type = TYPES[path.extname(name)] ?? 'text/javascript';
    return route.fulfill({
      status: 200,
      contentType: type,
      body: type === 'text/html' ? body.toString('utf8').replace(/<head>/i, `<head>${bridgeElement}`) : body,
    });
  });
  await page.goto(`${origin}${fixture.base}${fixture.page}`, { waitUntil: 'load' });
}

/**
 * Answers the host's request to open the video window (sent to the main page in serve mode, where
 * the host has no windows of its own) by opening the video page in the same browser.
 */
export async function answerOpenWindowRequests(mainPage: Page, openVideoPage: () => Promise<Page>): Promise<Page[]> {
  const opened: Page[] = [];
  await mainPage.exposeFunction('__openRequestedWindow', async () => {
    opened.push(await openVideoPage());
  });
  await mainPage.evaluate(() =>
    window.__VELMORA_IPC__!.listen('velmora://open-window', () => {
      void (window as unknown as { __openRequestedWindow: () => Promise<void> }).__openRequestedWindow();
    }),
  );
  return opened;
}
