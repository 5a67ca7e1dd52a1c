import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir, launchBrowser, pagesPerTest } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { startHost, type RunningHost } from './harness/host';
import { decodePng, type Image } from './harness/png';

let host: RunningHost;
let browser: Browser;
let fixture: FixturePage;
let bridgeElement: string;

beforeAll(async () => {
  fixture = await buildFixturePage('/__title-bar/', 'shell/fixture/titleBarFixture.html');
  host = await startHost({ args: ['--test-control'] });
  const main = await (await fetch(host.urls.main)).text();
  bridgeElement = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(main)?.[0] ?? '';
  expect(bridgeElement).not.toBe('');
  browser = await launchBrowser();
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await host?.stop();
  await removeFixturePage(fixture);
});

const openPage = pagesPerTest(() => browser);

interface WindowState {
  maximized: boolean;
  dragStarts: number;
}

// What the page asked of the main window, recorded by the host.
async function windowState(): Promise<WindowState> {
  const main = new URL(host.urls.main);
  const address = new URL('/__velmora/test-control/window', main.origin);
  address.searchParams.set('token', main.searchParams.get('token')!);
  address.searchParams.set('label', 'main');
  const reply = await fetch(address);
  expect(reply.status).toBe(200);
  return reply.json();
}

async function until<T>(read: () => Promise<T>, done: (value: T) => boolean, what: string): Promise<T> {
  for (const deadline = Date.now() + 10_000; ; ) {
    const value = await read();
    if (done(value)) return value;
    if (Date.now() > deadline) throw new Error(`Waiting failed: ${what} did not happen within 10 s (last: ${JSON.stringify(value)})`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The bridge delivers a page's calls in order: once a later call is answered, any second toggle or
// move the page sent has reached the host, so the state read next is final.
async function settled(page: Page) {
  await page.evaluate(() => window.__VELMORA_IPC__!.invoke('plugin:window|is_maximized'));
}

// Leaves the window restored, whatever the test before did.
async function restored() {
  if ((await windowState()).maximized) {
    const page = await openPage('reset', host.urls.main);
    await page.getByRole('button', { name: 'Restore' }).click();
    await until(windowState, (s) => !s.maximized, 'restoring the window');
  }
}

async function openMain(): Promise<Page> {
  await restored();
  const page = await openPage('main', host.urls.main);
  await page.locator('.titlebar').waitFor();
  return page;
}

async function openFixture(viewport = { width: 1280, height: 720 }): Promise<Page> {
  await restored();
  const page = await openPage('title-bar', host.urls.main);
  await page.setViewportSize(viewport);
  // A routed page counts as coming from outside the machine; the bridge's loopback socket needs leave.
  await page.context().grantPermissions(['local-network-access']);
  // The host puts its bridge into the pages it serves; the routed page gets the same element.
  await openFixturePage(page, new URL(host.urls.main).origin, fixture, (html) => html.replace(/<head>/i, `<head>${bridgeElement}`));
  await page.locator('.titlebar-doc').waitFor();
  return page;
}

async function useTheme(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) {
    await page.locator('.titlebar-theme').click();
  }
  expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
  await page.mouse.move(640, 400);
}

async function shot(page: Page, name: string, height = 120): Promise<Image> {
  mkdirSync(artifactsDir, { recursive: true });
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  const { width } = page.viewportSize()!;
  return decodePng(await page.screenshot({ path: path.join(artifactsDir, `${name}.png`), clip: { x: 0, y: 0, width, height } }));
}

type Rgb = [number, number, number];

const rgb = (image: Image, x: number, y: number): Rgb => image.pixel(x, y).slice(0, 3) as Rgb;
const distance = (a: Rgb, b: Rgb) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

// An opaque colour the page computed for `selector`.
async function computedColour(page: Page, selector: string, property = 'background-color'): Promise<Rgb> {
  const text = await page.locator(selector).first().evaluate((el, p) => getComputedStyle(el).getPropertyValue(p), property);
  return text.match(/\d+/g)!.slice(0, 3).map(Number) as Rgb;
}

// Pixels in the box of `element` that differ clearly from `ground`: what is drawn on it.
async function drawnIn(element: Locator, image: Image, ground: Rgb): Promise<number> {
  const box = (await element.boundingBox())!;
  let count = 0;
  for (let y = Math.ceil(box.y); y < box.y + box.height; y++)
    for (let x = Math.ceil(box.x); x < box.x + box.width; x++) if (distance(rgb(image, x, y), ground) > 48) count++;
  return count;
}

const isDark = (c: Rgb) => (c[0] + c[1] + c[2]) / 3 < 128;

async function dragBy(page: Page, x: number, y: number, dx: number) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx, y, { steps: 5 });
  await page.mouse.up();
}

describe('title bar on the main page', () => {
  it('shows the home bar: window buttons only, 40 px high across the top', async () => {
    const page = await openMain();
    const box = (await page.locator('.titlebar').boundingBox())!;
    const buttons = await page.locator('.titlebar button').evaluateAll((all) => all.map((b) => b.getAttribute('aria-label')));
    expect({ box, buttons, logo: await page.locator('.titlebar .logo-velmora').count(), title: await page.title() }).toEqual({
      box: { x: 0, y: 0, width: 1280, height: 40 },
      buttons: [expect.stringMatching(/^Switch to \w+ theme$/), 'Minimize', 'Maximize', 'Close'],
      logo: 0,
      title: 'Velmora 3',
    });
  });

  it('one double click toggles maximise exactly once and the button follows', async () => {
    const page = await openMain();
    expect((await windowState()).maximized).toBe(false);
    await page.mouse.dblclick(400, 20);
    await until(windowState, (s) => s.maximized, 'maximising');
    await page.getByRole('button', { name: 'Restore' }).waitFor();
    await settled(page);
    expect((await windowState()).maximized).toBe(true);

    await page.mouse.dblclick(400, 20);
    await until(windowState, (s) => !s.maximized, 'restoring');
    await page.getByRole('button', { name: 'Maximize' }).waitFor();
    await settled(page);
    expect((await windowState()).maximized).toBe(false);
  });

  it('the maximise button toggles once per click; a double click on it is not a bar double click', async () => {
    const page = await openMain();
    await page.getByRole('button', { name: 'Maximize' }).click();
    await until(windowState, (s) => s.maximized, 'maximising by the button');
    await page.getByRole('button', { name: 'Restore' }).click();
    await until(windowState, (s) => !s.maximized, 'restoring by the button');
    // Two clicks of the button, no third toggle from the bar.
    await page.getByRole('button', { name: 'Maximize' }).dblclick();
    await settled(page);
    expect((await windowState()).maximized).toBe(false);
  });

  it('a drag on the bar starts one window move; a click starts none', async () => {
    const page = await openMain();
    const before = (await windowState()).dragStarts;
    await dragBy(page, 500, 20, 20);
    await until(windowState, (s) => s.dragStarts === before + 1, 'the window move');
    await page.mouse.click(520, 20);
    await settled(page);
    expect((await windowState()).dragStarts).toBe(before + 1);
  });

  it.each(['dark', 'light'])('looks right at home in %s', async (theme) => {
    const page = await openMain();
    await useTheme(page, theme);
    const image = await shot(page, `title-bar-home-${theme}`, 720);
    const bar = await computedColour(page, '.titlebar');
    // The bar's own colour fills its empty middle, dark in dark and light in light; every button shows its icon.
    expect(rgb(image, 400, 20)).toEqual(bar);
    expect(isDark(bar)).toBe(theme === 'dark');
    for (const button of await page.locator('.titlebar button').all()) {
      expect(await drawnIn(button, image, bar), (await button.getAttribute('aria-label')) ?? 'a button').toBeGreaterThan(10);
    }
  });
});

describe('title bar over a project', () => {
  it.each(['dark', 'light'])('keeps the bar in reach over an open dialog in %s: it moves the window, its buttons work, the dialog stays', async (theme) => {
    const page = await openFixture();
    await useTheme(page, theme);
    const without = await shot(page, `title-bar-without-dialog-${theme}`, 720);
    await page.getByRole('button', { name: 'Open dialog' }).click();
    await page.getByRole('dialog', { name: 'Survey settings' }).waitFor();
    const over = await shot(page, `title-bar-over-dialog-${theme}`, 720);
    // The bar is drawn above the dialog's veil: its empty middle looks the same with the dialog open.
    expect(distance(rgb(over, 640, 20), rgb(without, 640, 20))).toBeLessThanOrEqual(2);
    expect(isDark(rgb(over, 640, 20))).toBe(theme === 'dark');
    const before = (await windowState()).dragStarts;
    const hit = await page.evaluate(() => Boolean(document.elementFromPoint(640, 20)?.closest('.titlebar')));
    expect(hit).toBe(true);
    await dragBy(page, 640, 20, 20);
    await until(windowState, (s) => s.dragStarts === before + 1, 'the window move from the bar');
    await page.getByRole('button', { name: 'Maximize' }).click();
    await until(windowState, (s) => s.maximized, 'maximising with a dialog open');
    await page.getByRole('button', { name: 'Restore' }).click();
    await until(windowState, (s) => !s.maximized, 'restoring with a dialog open');
    expect(await page.getByRole('dialog').count()).toBe(1);
  });

  it('a drag on the project name moves the window; the stage bar does not', async () => {
    const page = await openFixture();
    const before = (await windowState()).dragStarts;
    const name = (await page.locator('.titlebar-doc').boundingBox())!;
    await dragBy(page, name.x + 10, name.y + name.height / 2, 20);
    await until(windowState, (s) => s.dragStarts === before + 1, 'the window move from the name');
    const stage = (await page.locator('.etape[data-etape="rapport"]').boundingBox())!;
    await dragBy(page, stage.x + 20, stage.y + 20, 20);
    await settled(page);
    expect((await windowState()).dragStarts).toBe(before + 1);
  });

  it.each([
    { width: 1180, button: 104, bar: 461 },
    { width: 1181, button: 124, bar: 541 },
  ])('the stage bar at $width px: buttons $button wide, bar $bar', async ({ width, button, bar }) => {
    const page = await openFixture({ width, height: 720 });
    const widths = await page.evaluate(() => ({
      buttons: [...document.querySelectorAll<HTMLElement>('.etape')].map((b) => b.getBoundingClientRect().width),
      bar: document.querySelector('.etapes')!.getBoundingClientRect().width,
      top: document.querySelector('.etapes')!.getBoundingClientRect().top,
    }));
    expect(widths).toEqual({ buttons: [button, button, button, button], bar, top: 52 });
  });

  it('the indicator slides under the chosen stage and the simulation toggle', async () => {
    const page = await openFixture();
    const indicatorLeft = () =>
      page.evaluate(async () => {
        await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {})));
        const bar = document.querySelector('.etapes')!.getBoundingClientRect().left;
        return Math.round(document.querySelector('.etapes-indicateur')!.getBoundingClientRect().left - bar);
      });
    const lefts = [await indicatorLeft()];
    await page.getByRole('button', { name: 'Monitor' }).click();
    lefts.push(await indicatorLeft());
    await page.getByRole('button', { name: 'Simulation' }).click();
    lefts.push(await indicatorLeft());
    const buttonLefts = await page.locator('.etape').evaluateAll((all) => {
      const bar = document.querySelector('.etapes')!.getBoundingClientRect().left;
      return all.map((b) => Math.round(b.getBoundingClientRect().left - bar));
    });
    expect(lefts).toEqual([buttonLefts[0], buttonLefts[1], buttonLefts[3]]);
  });

  it.each(['dark', 'light'])('looks right with a project, the recording badge and the stage bar in %s', async (theme) => {
    const page = await openFixture();
    await useTheme(page, theme);
    const image = await shot(page, `title-bar-project-${theme}`);
    const bar = rgb(image, 640, 20);
    expect(isDark(bar)).toBe(theme === 'dark');
    expect(await drawnIn(page.locator('.titlebar-doc'), image, bar), 'the project name').toBeGreaterThan(10);
    // The recording dot and the stage indicator in their theme's colours.
    for (const [selector, dx] of [['.titlebar-rec-point', 0.5], ['.etapes-indicateur', 0.05]] as const) {
      const box = (await page.locator(selector).boundingBox())!;
      const seen = rgb(image, Math.round(box.x + box.width * dx), Math.round(box.y + box.height / 2));
      expect(distance(seen, await computedColour(page, selector)), selector).toBeLessThanOrEqual(3);
    }
  });
});
