import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { openFixturePage } from './harness/fixturePages';
import { withFixturePage } from './harness/withFixturePage';
import { withHost } from './harness/withHost';

const { host, openPage } = withHost();
const fixture = withFixturePage('/__overlays/', 'shell/fixture/overlayFixture.html');

async function openFixture(viewport = { width: 1280, height: 720 }): Promise<Page> {
  const page = await openPage('overlays', host.urls.main);
  await page.setViewportSize(viewport);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture());
  await page.locator('.overlay-fixture').waitFor();
  return page;
}

const focusedName = (page: Page) =>
  page.evaluate(() => {
    const a = document.activeElement as HTMLElement;
    if (a instanceof HTMLInputElement) return `input ${a.value}`;
    return a.getAttribute('aria-label') ?? a.textContent?.trim() ?? a.tagName;
  });

async function settle(page: Page) {
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
}

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await settle(page);
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

describe('dialogs', () => {
  it('stack: the later one traps Tab and takes Escape, then the focus comes back', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Open dialog' }).click();
    expect(await focusedName(page)).toBe('input Amelia');
    await page.getByRole('button', { name: 'Open second' }).click();
    const seen = [await focusedName(page)];
    for (let i = 0; i < 3; i += 1) {
      await page.keyboard.press('Tab');
      seen.push(await focusedName(page));
    }
    await page.keyboard.press('Shift+Tab');
    seen.push(await focusedName(page));
    expect(seen).toEqual(['Alpha', 'Beta', 'Close', 'Alpha', 'Close']);
    // The later box is on top where both overlap.
    const onTop = await page.evaluate(() => document.elementFromPoint(640, 360)?.closest('[role="dialog"]')?.getAttribute('aria-label'));
    expect(onTop).toBe('Second');
    await shot(page, 'web-shell-dialogs-stacked');
    await page.keyboard.press('Escape');
    expect([await page.getByRole('dialog').count(), await focusedName(page)]).toEqual([1, 'Open second']);
    await page.keyboard.press('Escape');
    expect([await page.getByRole('dialog').count(), await focusedName(page)]).toEqual([0, 'Open dialog']);
  });

  it('Escape in a number field reverts its text and keeps the dialog; the next Escape closes it', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Open dialog' }).click();
    const depth = page.getByRole('textbox', { name: 'Depth' });
    await depth.click();
    await page.keyboard.press('End');
    await page.keyboard.type('9');
    expect(await depth.inputValue()).toBe('129');
    await page.keyboard.press('Escape');
    expect([await depth.inputValue(), await page.getByRole('dialog').count()]).toEqual(['12', 1]);
    await page.keyboard.press('Escape');
    expect(await page.getByRole('dialog').count()).toBe(0);
  });

  it('a popover opened inside a dialog takes Escape for itself and shows above it', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Open dialog' }).click();
    await page.getByRole('button', { name: 'Colours' }).click();
    const popover = page.getByRole('dialog', { name: 'Colour map' });
    await popover.waitFor();
    expect(await focusedName(page)).toBe('Viridis');
    const box = (await popover.boundingBox())!;
    const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.closest('.surgissant') !== null,
      [box.x + box.width / 2, box.y + box.height - 6]);
    expect(hit).toBe(true);
    await shot(page, 'web-shell-dialog-popover');
    await page.keyboard.press('Escape');
    expect([await popover.count(), await page.getByRole('dialog', { name: 'Survey settings' }).count(), await focusedName(page)])
      .toEqual([0, 1, 'Colours']);
  });

  it('a busy dialog ignores Escape, its close button and backdrop presses', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Open busy dialog' }).click();
    await page.keyboard.press('Escape');
    await page.mouse.click(20, 600);
    const close = page.getByRole('button', { name: 'Close' });
    expect([await page.getByRole('dialog', { name: 'Copying' }).count(), await close.isDisabled()]).toEqual([1, true]);
  });

  it('a backdrop press closes it only below the title bar', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Open dialog' }).click();
    await page.mouse.click(1200, 20);
    expect(await page.getByRole('dialog').count()).toBe(1);
    await page.mouse.click(1200, 600);
    expect(await page.getByRole('dialog').count()).toBe(0);
  });

  it('a confirmation answers Enter with Cancel', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Delete site' }).click();
    expect(await focusedName(page)).toBe('Cancel');
    await shot(page, 'web-shell-confirm');
    await page.keyboard.press('Enter');
    expect(await page.locator('.overlay-journal').textContent()).toBe('cancelled');
  });

  it('shows a wizard with its steps', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Import terrain' }).click();
    expect(await page.locator('[aria-current="step"]').textContent()).toBe('2Describe');
    await shot(page, 'web-shell-wizard');
  });
});

describe('command palette', () => {
  it('filters, moves with wrap, and runs a command after closing', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Commands' }).click();
    const field = page.getByRole('textbox', { name: 'Search commands' });
    expect(await field.evaluate((e) => e === document.activeElement)).toBe(true);
    await shot(page, 'web-shell-palette');
    // A raised solid surface without blur, its veil above dialogs at level 110.
    const look = await page.evaluate(() => {
      const probe = document.body.appendChild(document.createElement('div'));
      probe.style.background = 'var(--surface-raised)';
      const raised = getComputedStyle(probe).backgroundColor;
      probe.remove();
      const panel = getComputedStyle(document.querySelector('.palette')!);
      return { level: getComputedStyle(document.querySelector('.palette-voile')!).zIndex, blur: panel.backdropFilter, solid: panel.backgroundColor === raised };
    });
    expect(look).toEqual({ level: '110', blur: 'none', solid: true });
    await page.keyboard.press('ArrowUp');
    expect(await page.locator('[data-actif="oui"]').textContent()).toBe('Survey settings');
    await page.keyboard.type('exag 10');
    expect(await page.locator('.palette-ligne').allTextContents()).toEqual(['Vertical exaggeration 10×']);
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    expect(await page.locator('.palette-vide').textContent()).toBe('No command matches “exag 100”.');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    expect([await page.locator('.palette').count(), await page.locator('.overlay-journal').textContent()]).toEqual([0, 'exag10']);
  });

  it('shows the shortcut sheet with a 92 px key column', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Shortcuts' }).click();
    await page.getByRole('dialog', { name: 'Keyboard shortcuts' }).waitFor();
    expect(await page.locator('.raccourcis-touche').first().evaluate((e) => (e as HTMLElement).offsetWidth)).toBe(92);
    await shot(page, 'web-shell-shortcuts');
  });

  it('a press over the title bar keeps it open; lower down it closes', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Commands' }).click();
    await page.mouse.click(20, 20);
    expect(await page.locator('.palette').count()).toBe(1);
    await page.mouse.click(20, 600);
    expect(await page.locator('.palette').count()).toBe(0);
  });
});

describe('file drops', () => {
  const drop = (page: Page, names: string[]) =>
    page.evaluate((names) => {
      const zone = document.querySelector('.coq-depot')!;
      const data = new DataTransfer();
      for (const name of names) data.items.add(new File(['1 2 3'], name));
      for (const type of ['dragenter', 'dragover', 'drop']) {
        zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      }
    }, names);

  it('accepts a listed kind and refuses another with the list to try', async () => {
    const page = await openFixture();
    await drop(page, ['Survey.XYZ']);
    expect(await page.locator('.overlay-journal').textContent()).toBe('picked Survey.XYZ');
    await drop(page, ['plan.pdf']);
    expect(await page.getByRole('alert').textContent()).toBe(".pdf isn't a format Velmora can read. Try .xyz, .csv.");
    expect(await page.locator('.depot-voile').count()).toBe(0);
    await shot(page, 'web-shell-drop-refused');
  });
});

describe('looks', () => {
  it.each(['dark', 'gris'])('shows a dialog and a menu in %s', async (theme) => {
    const page = await openFixture();
    for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) {
      await page.getByRole('button', { name: 'Next theme' }).click();
    }
    expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
    await page.getByRole('button', { name: 'Open dialog' }).click();
    const field = page.getByRole('textbox', { name: 'Depth' });
    expect(await page.evaluate(() => getComputedStyle(document.querySelector('.champ-nombre')!).height)).toBe('28px');
    await field.focus();
    await shot(page, `web-shell-dialog-${theme}`);
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Menu haut-droite' }).click();
    await shot(page, `web-shell-menu-${theme}`);
  });
});

describe('menus', () => {
  it.each(['haut-gauche', 'haut-droite', 'bas-gauche', 'bas-droite'])('near the %s corner stays inside the window', async (corner) => {
    const page = await openFixture();
    await page.getByRole('button', { name: `Menu ${corner}` }).click();
    const menu = page.getByRole('menu', { name: 'Layer' });
    await menu.waitFor();
    await settle(page);
    const box = (await menu.boundingBox())!;
    const anchor = (await page.getByRole('button', { name: `Menu ${corner}` }).boundingBox())!;
    expect(box.x).toBeGreaterThanOrEqual(8);
    expect(box.x + box.width).toBeLessThanOrEqual(1280 - 8);
    expect(box.y).toBeGreaterThanOrEqual(8);
    expect(box.y + box.height).toBeLessThanOrEqual(720 - 8);
    // Below a top anchor, above a bottom one.
    if (corner.startsWith('haut')) expect(box.y).toBeGreaterThanOrEqual(anchor.y + anchor.height);
    else expect(box.y + box.height).toBeLessThanOrEqual(anchor.y);
    if (corner === 'bas-droite') await shot(page, 'web-shell-menu');
  });

  it('opened from the keyboard moves the focus in, wraps, and Escape gives it back', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Menu haut-gauche' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('menu').waitFor();
    const seen = [await focusedName(page)];
    for (const key of ['ArrowUp', 'ArrowDown', 'ArrowDown', 'ArrowDown']) {
      await page.keyboard.press(key);
      seen.push(await focusedName(page));
    }
    expect(seen).toEqual(['F2Rename', 'Delete3 items', 'F2Rename', 'Visible', 'Export']);
    await page.keyboard.press('Escape');
    expect([await page.getByRole('menu').count(), await focusedName(page)]).toEqual([0, 'Menu haut-gauche']);
  });

  it('opened with the pointer leaves the focus where it was', async () => {
    const page = await openFixture();
    await page.getByRole('button', { name: 'Menu bas-gauche' }).click();
    await page.getByRole('menu').waitFor();
    expect(await focusedName(page)).toBe('Menu bas-gauche');
  });
});

describe('accessibility', () => {
  const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  it.each([
    { name: 'a dialog', open: 'Open dialog', role: 'dialog' },
    { name: 'a menu', open: 'Menu haut-gauche', role: 'menu' },
    { name: 'the palette', open: 'Commands', role: 'dialog' },
  ])('finds no axe violations in $name', async ({ open, role }) => {
    const page = await openFixture();
    await page.getByRole('button', { name: open }).click();
    await page.getByRole(role as 'dialog' | 'menu').first().waitFor();
    await settle(page);
    await page.evaluate(axeSource); // run as the page's script policy allows no inline script
    const violations = await page.evaluate(async () => {
      type Result = { violations: { id: string; nodes: { target: string[] }[] }[] };
      const axe = (window as unknown as { axe: { run(context: unknown): Promise<Result> } }).axe;
      const result = await axe.run({ include: [['.modal-backdrop'], ['.site-menu'], ['.palette-voile']] });
      return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
    expect(violations).toEqual([]);
  });
});
