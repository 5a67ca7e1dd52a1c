import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildPage } from '../tools/harness/libraryBuild.mjs';
import { artifactsDir, launchBrowser, pagesPerTest } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';
import { decodePng } from './harness/png';

const repo = fileURLToPath(new URL('..', import.meta.url));
const FIXTURE_BASE = '/__kit/';
const FIXTURE_PAGE = 'shell/fixture/kitFixture.html';

let host: RunningHost;
let browser: Browser;
let fixtureDir: string;

// The kit page is built for the test only, so it never enters the program's asset table.
async function buildFixture(outDir: string) {
  await buildPage({ root: path.join(repo, 'web'), outDir, base: FIXTURE_BASE, input: path.join(repo, 'web', FIXTURE_PAGE) });
}

beforeAll(async () => {
  fixtureDir = await mkdtemp(path.join(tmpdir(), 'velmora3-kit-'));
  await buildFixture(fixtureDir);
  host = await startHost();
  browser = await launchBrowser();
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await host?.stop();
  if (fixtureDir) await rm(fixtureDir, { recursive: true, force: true });
});

const openPage = pagesPerTest(() => browser);
const origin = () => new URL(host.urls.main).origin;

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.woff2': 'font/woff2',
};

// Serves the kit page on the host's own origin, beside the real pages.
async function openFixture(): Promise<Page> {
  const page = await openPage('kit', host.urls.main);
  await page.route(`${origin()}${FIXTURE_BASE}**`, (route) => {
    const relative = new URL(route.request().url()).pathname.slice(FIXTURE_BASE.length);
    const file = path.join(fixtureDir, relative);
    route.fulfill({
      status: 200,
      contentType: CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream',
      body: readFileSync(file),
    });
  });
  await page.goto(`${origin()}${FIXTURE_BASE}${FIXTURE_PAGE}`, { waitUntil: 'load' });
  await page.locator('.kit-fixture').waitFor();
  return page;
}

const rootVar = (page: Page, name: string) =>
  page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);

async function themeTo(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) {
    await page.getByRole('button', { name: 'Next theme' }).click();
  }
  expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
  // Colours settle once the crossfade and the entries are over.
  await page.waitForFunction(() => !document.documentElement.classList.contains('theme-en-transition'));
  await page.evaluate(() => Promise.all(document.getAnimations().map((animation) => animation.finished.catch(() => {}))));
}

describe('page start-up', () => {
  it('paints #010007 first even with a stored light theme, then the light colours', async () => {
    const page = await openPage('main', host.urls.main);
    await page.evaluate(() => localStorage.setItem('velmora.theme', 'light'));
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route('**/*.css', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(host.urls.main, { waitUntil: 'commit' });
    await page.waitForSelector('#root', { state: 'attached' });
    // Held sheets block rendering, so what a frame would show is read from the styles.
    expect(
      await page.evaluate(() => [document.documentElement, document.body].map((e) => getComputedStyle(e).backgroundColor)),
    ).toEqual(['rgb(1, 0, 7)', 'rgb(1, 0, 7)']);

    release();
    await page.waitForFunction(() => getComputedStyle(document.body).backgroundColor === 'rgb(246, 246, 248)');
    expect(await page.getAttribute('html', 'data-theme')).toBe('light');
  });

  it('loads the fonts from the host alone', async () => {
    const page = await openPage('main', 'about:blank');
    const requested: string[] = [];
    page.on('request', (request) => requested.push(request.url()));
    await page.goto(host.urls.main, { waitUntil: 'load' });
    await page.waitForFunction(async () => {
      await document.fonts.ready;
      return document.fonts.check('600 28px "Geist"') && document.fonts.check('600 28px "Geist Mono"');
    });
    const faces = await page.evaluate(() =>
      [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/"/g, '')),
    );
    expect(new Set(faces)).toEqual(new Set(['Geist', 'Geist Mono']));
    const outside = requested.filter((url) => !url.startsWith(origin()) && !url.startsWith('data:'));
    expect(outside).toEqual([]);
    // Without the content hash the build adds, the file names are the sheet's own.
    const fontFiles = requested
      .map((url) => path.basename(new URL(url).pathname))
      .filter((file) => file.endsWith('.woff2'))
      .map((file) => file.replace(/-[\w-]{8}\.woff2$/, '.woff2'));
    expect(fontFiles).toEqual(expect.arrayContaining(['Geist-100-900-latin.woff2', 'GeistMono-100-900-latin.woff2']));
  });
});

describe('the global guards', () => {
  it('keep the browser menu, reload and select-all to where they belong', async () => {
    const page = await openFixture();
    await page.evaluate(() => {
      const seen: boolean[] = [];
      (window as unknown as { __seen: typeof seen }).__seen = seen;
      (window as unknown as { __marker: number }).__marker = 42;
      window.addEventListener('contextmenu', (event) => seen.push(event.defaultPrevented));
    });
    await page.locator('#kit-icone-26').click({ button: 'right' });
    await page.locator('#kit-azimut').click({ button: 'right' });
    await page.getByRole('button', { name: 'Next theme' }).click({ button: 'right' });
    await page.locator('.kit-texte').selectText();
    await page.locator('.kit-texte').click({ button: 'right', position: { x: 20, y: 5 } });
    // An icon, a field, a button, then selected text.
    const seen = await page.evaluate(() => (window as unknown as { __seen: boolean[] }).__seen);
    expect(seen).toEqual([true, false, true, false]);

    await page.keyboard.press('F5');
    await page.keyboard.press('Control+R');
    await page.keyboard.press('Control+Shift+R');
    expect(await page.evaluate(() => (window as unknown as { __marker?: number }).__marker)).toBe(42);

    await page.locator('.kit-milieu').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+A');
    expect(await page.evaluate(() => window.getSelection()!.toString())).toBe('');
    await page.evaluate(() => {
      const field = Object.assign(document.createElement('input'), { id: 'kit-champ', value: 'abc' });
      document.querySelector('.kit-milieu')!.append(field);
    });
    await page.locator('#kit-champ').focus();
    await page.keyboard.press('Control+A');
    expect(
      await page.evaluate(() => {
        const field = document.getElementById('kit-champ') as HTMLInputElement;
        return [field.selectionStart, field.selectionEnd];
      }),
    ).toEqual([0, 3]);

    const before = page.url();
    const dropped = await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['x'], 'survey.tif', { type: 'image/tiff' }));
      const over = new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer });
      document.body.dispatchEvent(over);
      const drop = new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer });
      document.body.dispatchEvent(drop);
      return [over.defaultPrevented, transfer.dropEffect, drop.defaultPrevented];
    });
    expect(dropped).toEqual([true, 'none', true]);
    expect(page.url()).toBe(before);
  });
});

describe('themes and tokens', () => {
  it('keeps a cycled theme across a reload', async () => {
    const page = await openFixture();
    const start = await page.getAttribute('html', 'data-theme');
    await page.getByRole('button', { name: 'Next theme' }).click();
    const next = await page.getAttribute('html', 'data-theme');
    expect(next).not.toBe(start);
    expect(await page.evaluate(() => localStorage.getItem('velmora.theme'))).toBe(next);
    await page.reload({ waitUntil: 'load' });
    await page.locator('.kit-fixture').waitFor();
    expect(await page.getAttribute('html', 'data-theme')).toBe(next);
  });

  it.each([
    { theme: 'dark', own: '#ff6b1a', surveiller: '#2fc9bf', preparer: '#ee9245' },
    { theme: 'light', own: '#c25000', surveiller: '#1f7266', preparer: '#9c4f14' },
    { theme: 'gris', own: '#7d3800', surveiller: '#0f4840', preparer: '#5e3208' },
  ])('takes the stage accent in $theme', async ({ theme, own, surveiller, preparer }) => {
    const page = await openFixture();
    await themeTo(page, theme);
    const stage = page.getByRole('combobox', { name: 'Stage' });
    const accents: string[] = [await rootVar(page, '--accent')];
    for (const value of ['surveiller', 'preparer', '']) {
      await stage.selectOption(value);
      accents.push(await rootVar(page, '--accent'));
    }
    expect(accents).toEqual([own, surveiller, preparer, own]);
  });

  it('squares the grey theme except radio buttons', async () => {
    const page = await openFixture();
    const radii = () =>
      page.evaluate(() =>
        ['.panel', '.wizard-button', 'input[type="checkbox"]', 'input[type="radio"]'].map(
          (selector) => getComputedStyle(document.querySelector(selector)!).borderTopLeftRadius,
        ),
      );
    await themeTo(page, 'dark');
    expect(await radii()).toEqual(['16px', '8px', '5px', '50%']);
    await themeTo(page, 'gris');
    expect(await radii()).toEqual(['0px', '0px', '0px', '50%']);
  });

  it('turns glass opaque under reduced transparency', async () => {
    const page = await openFixture();
    await themeTo(page, 'dark');
    const glass = () =>
      page.evaluate(() => {
        const panel = getComputedStyle(document.querySelector('.panel')!);
        return [panel.backgroundColor, panel.backdropFilter];
      });
    const [translucent] = await glass();
    expect(translucent).toBe('rgba(14, 16, 22, 0.86)');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setEmulatedMedia', {
      features: [{ name: 'prefers-reduced-transparency', value: 'reduce' }],
    });
    expect(await glass()).toEqual(['rgb(20, 22, 28)', 'none']);
  });

  it('shortens every motion under reduced motion but three fades', async () => {
    const page = await openFixture();
    const motion = () =>
      page.evaluate(() => {
        const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
        return {
          entries: ['.inspecteur', '.etat-vide', '.kit-cascade > li'].map((s) => style(s).animationDuration),
          fades: [style('.cockpit').animationDuration, style('.dock').transitionDuration, style('.carotte').animationDuration],
        };
      });
    expect((await motion()).entries).toEqual(['0.32s', '0.32s', '0.32s']);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    expect(await motion()).toEqual({ entries: ['1e-05s', '1e-05s', '1e-05s'], fades: ['0.12s', '0.12s', '0.1s'] });
  });

  it('staggers a cascade by 38 ms up to the 8th child', async () => {
    const page = await openFixture();
    const delays = await page.evaluate(() =>
      [...document.querySelectorAll('.kit-cascade > li')].map((li) => getComputedStyle(li).animationDelay),
    );
    const ms = delays.map((d) => Math.round(parseFloat(d) * 1000));
    expect(ms).toEqual([0, 38, 76, 114, 152, 190, 228, 266, 266, 266]);
  });

  it('keeps the transition class for 300 ms after the last change', async () => {
    const page = await openFixture();
    // Clicked and read in one turn, well inside the 300 ms.
    const during = await page.evaluate(() => {
      [...document.querySelectorAll('button')].find((b) => b.textContent === 'Next theme')!.click();
      return [
        document.documentElement.classList.contains('theme-en-transition'),
        getComputedStyle(document.body).transitionDuration.split(', '),
      ] as const;
    });
    expect(during[0]).toBe(true);
    expect(during[1]).toContain('0.26s');
    await page.waitForFunction(() => !document.documentElement.classList.contains('theme-en-transition'), undefined, {
      timeout: 2_000,
    });
    expect(await page.evaluate(() => getComputedStyle(document.body).transitionDuration)).toBe('0s');
  });
});

describe('icons', () => {
  // Ink across one row of the cross, white on black: two diagonal strokes,
  // whatever the drawn size.
  async function strokeInk(page: Page, id: string): Promise<number> {
    const box = (await page.locator(`#${id} svg`).boundingBox())!;
    const shot = decodePng(await page.screenshot({ clip: box, path: path.join(artifactsDir, `web-shell-${id}.png`) }));
    const row = Math.round(shot.height * 0.36);
    let total = 0;
    for (let x = 0; x < shot.width; x += 1) {
      const [r, g, b] = shot.pixel(x, row);
      total += (r + g + b) / (3 * 255);
    }
    return total;
  }

  it('draws strokes as thin at 26 px as at 13 px', async () => {
    const page = await openFixture();
    await page.addStyleTag({ content: '.kit-tailles > span { display: block; background: #000; color: #fff; }' });
    mkdirSync(artifactsDir, { recursive: true });
    const small = await strokeInk(page, 'kit-icone-13');
    const large = await strokeInk(page, 'kit-icone-26');
    // Each diagonal of 1.5 px crosses a row over about 2.1 px.
    expect(small).toBeGreaterThan(3);
    expect(small).toBeLessThan(5.5);
    expect(Math.abs(large - small)).toBeLessThan(0.8);
  });
});

describe('accessibility', () => {
  const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

  // The collapsed tab's name "<title> (<n>) — show" is fixed and reads more
  // than its visible text. The grey theme's own secondary and faint tokens read
  // below 4.5:1 on its ground; that is the theme as designed.
  const fixedName = { 'label-content-name-mismatch': { enabled: false } };
  it.each([
    { theme: 'dark', rules: fixedName },
    { theme: 'light', rules: fixedName },
    { theme: 'gris', rules: { ...fixedName, 'color-contrast': { enabled: false } } },
  ])('finds no axe violations on the kit in $theme', async ({ theme, rules }) => {
    const page = await openFixture();
    await themeTo(page, theme);
    await page.evaluate(axeSource); // run as the page's script policy allows no inline script
    const violations = await page.evaluate(async (rules) => {
      type Result = { violations: { id: string; nodes: { target: string[] }[] }[] };
      const axe = (window as unknown as { axe: { run(context: unknown, options: unknown): Promise<Result> } }).axe;
      const result = await axe.run({ exclude: [['.kit-second']] }, { rules });
      return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    }, rules);
    expect(violations).toEqual([]);
  });
});

describe('screens', () => {
  it('shows the home screen in the dark theme', async () => {
    const page = await openPage('main', host.urls.main);
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.evaluate(() => localStorage.removeItem('velmora.theme'));
    await page.reload({ waitUntil: 'load' });
    await page.getByText('v3.20.0', { exact: true }).waitFor();
    await page.evaluate(() => document.fonts.ready);
    mkdirSync(artifactsDir, { recursive: true });
    const shot = decodePng(await page.screenshot({ path: path.join(artifactsDir, 'web-shell-main-dark.png') }));
    expect(await page.getAttribute('html', 'data-theme')).toBe('dark');
    expect(shot.pixel(4, 4)).toEqual([11, 13, 17, 255]);
    expect(await page.getByRole('img', { name: 'Velmora 3' }).isVisible()).toBe(true);
  });

  it.each(['dark', 'light', 'gris'])('shows the kit in %s', async (theme) => {
    const page = await openFixture();
    await themeTo(page, theme);
    await page.waitForFunction(() => !document.documentElement.classList.contains('theme-en-transition'));
    mkdirSync(artifactsDir, { recursive: true });
    const file = path.join(artifactsDir, `web-shell-kit-${theme}.png`);
    const shot = decodePng(await page.screenshot({ path: file }));
    const bg = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const [r, g, b] = bg.match(/\d+/g)!.map(Number);
    expect(shot.pixel(shot.width - 4, shot.height - 4)).toEqual([r, g, b, 255]);
    // Filled buttons in their theme's colours, seen left of their label; the title drawn in its text colour.
    const seen = await page.evaluate(() =>
      ['.wizard-button-primary', '.wizard-button-danger-plein', '.kit-titre'].map((selector) => {
        const element = document.querySelector(selector)!;
        const box = element.getBoundingClientRect();
        const style = getComputedStyle(element);
        const colour = selector === '.kit-titre' ? style.color : style.backgroundColor;
        return { selector, box: { x: box.x, y: box.y, width: box.width, height: box.height }, colour: colour.match(/\d+/g)!.slice(0, 3).map(Number) };
      }),
    );
    const near = (a: number[], b: number[]) => a.every((v, i) => Math.abs(v - b[i]) <= 3);
    for (const { selector, box, colour } of seen) {
      const pixels: number[][] = [];
      for (let y = Math.ceil(box.y); y < box.y + box.height; y++)
        for (let x = Math.ceil(box.x); x < box.x + box.width; x++) pixels.push(shot.pixel(x, y).slice(0, 3));
      if (selector === '.kit-titre') {
        expect(pixels.filter((p) => near(p, colour)).length, selector).toBeGreaterThan(20);
      } else {
        expect(shot.pixel(Math.round(box.x + 5), Math.round(box.y + box.height / 2)).slice(0, 3), selector).toEqual(colour);
      }
    }
  });
});
