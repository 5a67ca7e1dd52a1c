import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, pagesPerTest } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';
import { decodePng } from './harness/png';

let host: RunningHost;
let browser: Browser;

beforeAll(async () => {
  host = await startHost();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

const openPage = pagesPerTest(() => browser);

interface Recorded {
  __recorded?: Record<string, unknown>;
  __heard?: unknown[];
}

// Records the page's colours as the parser finishes, before any late style or
// script could change them.
function recordStartColours() {
  document.addEventListener('DOMContentLoaded', () => {
    (window as Recorded).__recorded = {
      html: getComputedStyle(document.documentElement).backgroundColor,
      body: getComputedStyle(document.body).backgroundColor,
    };
  });
}

function invokeSettled(page: Page, cmd: string, args?: unknown) {
  return page.evaluate(
    ([cmd, args]) =>
      window.__VELMORA_IPC__!.invoke(cmd as string, args).then(
        (value) => ({ ok: true, value }),
        (error: unknown) => ({ ok: false, error }),
      ),
    [cmd, args] as const,
  );
}

// The home screen shows "v3.20.0" beside its logo; the video window, with no camera, its placeholder.
async function waitForBanner(page: Page) {
  await page.getByText(/^(v3\.20\.0|No video source connected\.)$/).waitFor({ timeout: 15_000 });
}

describe('the host in serve mode', () => {
  // Browser contexts report a light system preference, so both pages settle on
  // the light theme's --bg once their sheets load; the video window's picture area is black.
  it.each([
    { label: 'main', title: 'Velmora 3', shown: /^v3\.20\.0$/, corner: [246, 246, 248, 255] },
    { label: 'video', title: 'Velmora 3 - Video', shown: /^No video source connected\.$/, corner: [0, 0, 0, 255] },
  ])('paints the $label page from the first frame on', async ({ label, title, shown, corner }) => {
    const body = 'rgb(246, 246, 248)';
    const page = await openPage(label, host.urls[label], { initScript: recordStartColours });
    expect(await page.title()).toBe(title);
    // The sheets have loaded by the end of parsing (the main module waits for
    // them); the document element keeps the first-frame colour underneath.
    expect(await page.evaluate(() => (window as Recorded).__recorded)).toEqual({ html: 'rgb(1, 0, 7)', body });

    await page.getByText(shown).waitFor({ timeout: 15_000 });
    const shot = decodePng(await page.screenshot());
    // Corners hold no text: they show the page background. On the main page the home screen's
    // left panel (and its shadow) fills the bottom-left corner, so that point moves past it.
    const inset = 8;
    const bottomLeftX = label === 'main' ? 480 : inset;
    for (const [x, y] of [
      [inset, inset],
      [shot.width - inset, inset],
      [bottomLeftX, shot.height - inset],
      [shot.width - inset, shot.height - inset],
    ]) {
      expect(shot.pixel(x, y), `pixel at ${x},${y}`).toEqual(corner);
    }
  });

  it('answers the app version and shows it on the page', async () => {
    const page = await openPage('main', host.urls.main);
    expect(await invokeSettled(page, 'plugin:app|version')).toEqual({ ok: true, value: '3.20.0' });
    await waitForBanner(page);
  });

  it('rejects an unknown command with the host text', async () => {
    const page = await openPage('main', host.urls.main);
    expect(await invokeSettled(page, 'no_such_command')).toEqual({
      ok: false,
      error: 'Command no_such_command not found',
    });
  });

  it('delivers an event of the main page to both pages and one of the video page to itself only', async () => {
    const main = await openPage('main', host.urls.main);
    const video = await openPage('video', host.urls.video);
    for (const page of [main, video]) {
      await waitForBanner(page);
      await page.evaluate(() => {
        const heard: unknown[] = [];
        (window as Recorded).__heard = heard;
        return window.__VELMORA_IPC__!.listen('e2e-ping', (message) => heard.push(message)).then(() => undefined);
      });
    }

    const fromVideo = { from: 'video', depth: 42.5, tags: ['a', 'ü'] };
    const fromMain = { from: 'main' };
    expect(await invokeSettled(video, 'plugin:event|emit', { event: 'e2e-ping', payload: fromVideo })).toMatchObject({
      ok: true,
    });
    expect(await invokeSettled(main, 'plugin:event|emit', { event: 'e2e-ping', payload: fromMain })).toMatchObject({
      ok: true,
    });

    for (const page of [main, video]) {
      await page.waitForFunction(
        (count) => ((window as Recorded).__heard?.length ?? 0) >= count,
        page === main ? 1 : 2,
        { timeout: 10_000 },
      );
    }
    expect(await video.evaluate(() => (window as Recorded).__heard)).toEqual([
      { event: 'e2e-ping', payload: fromVideo },
      { event: 'e2e-ping', payload: fromMain },
    ]);
    expect(await main.evaluate(() => (window as Recorded).__heard)).toEqual([{ event: 'e2e-ping', payload: fromMain }]);
  });
});
