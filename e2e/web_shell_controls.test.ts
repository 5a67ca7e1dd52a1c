import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { openFixturePage, type FixturePage } from './harness/fixturePages';
import { withFixturePage } from './harness/withFixturePage';
import { withHost } from './harness/withHost';

const { host, openPage } = withHost();
const overlays = withFixturePage('/__controls-overlays/', 'shell/fixture/overlayFixture.html');
const kit = withFixturePage('/__controls-kit/', 'shell/fixture/kitFixture.html');

async function openFixture(built: () => FixturePage): Promise<Page> {
  const page = await openPage('controls', host.urls.main);
  const fixture = built();
  await openFixturePage(page, new URL(host.urls.main).origin, fixture);
  await page.locator(fixture === kit() ? '.kit-fixture' : '.overlay-fixture').waitFor();
  return page;
}

const focusedName = (page: Page) =>
  page.evaluate(() => {
    const a = document.activeElement as HTMLElement;
    return a === document.body ? 'body' : (a.getAttribute('aria-label') ?? a.textContent?.trim() ?? a.tagName);
  });

// Endless animations (the spinner) never finish; only the finite ones are waited for.
async function settle(page: Page) {
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getTiming().iterations !== Infinity)
        .map((a) => a.finished.catch(() => {})),
    ),
  );
}

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await settle(page);
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

async function themeTo(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) {
    await page.getByRole('button', { name: 'Next theme' }).click();
  }
  expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
  await page.waitForFunction(() => !document.documentElement.classList.contains('theme-en-transition'));
}

const listbox = (page: Page) => page.getByRole('listbox');
const journal = (page: Page) => page.locator('.overlay-journal').textContent();

describe('a dropdown in a dialog', () => {
  it('chooses with the keys while the dialog stays open', async () => {
    const page = await openFixture(overlays);
    await page.getByRole('button', { name: 'Columns' }).click();
    expect(await focusedName(page)).toBe('Column 3: Depth');
    await page.keyboard.press('ArrowDown');
    await listbox(page).waitFor();
    const seen = [await focusedName(page)];
    await page.keyboard.press('ArrowDown');
    seen.push(await focusedName(page));
    await page.keyboard.press('Enter');
    expect([seen, await journal(page), await listbox(page).count(), await page.getByRole('dialog').count(), await focusedName(page)])
      .toEqual([['Depth', 'Date'], 'column3 Date', 0, 1, 'Column 3: Date']);
  });

  it('takes the first Escape for its list; the second closes the dialog', async () => {
    const page = await openFixture(overlays);
    await page.getByRole('button', { name: 'Columns' }).click();
    await page.keyboard.press('ArrowDown');
    await listbox(page).waitFor();
    await page.keyboard.press('Escape');
    expect([await listbox(page).count(), await page.getByRole('dialog').count(), await focusedName(page)])
      .toEqual([0, 1, 'Column 3: Depth']);
    await page.keyboard.press('Escape');
    expect(await page.getByRole('dialog').count()).toBe(0);
  });

  it('shows its list above the dialog, below the button', async () => {
    const page = await openFixture(overlays);
    await page.getByRole('button', { name: 'Columns' }).click();
    const button = page.getByRole('button', { name: 'Column 3: Depth' });
    await button.click();
    await listbox(page).waitFor();
    await settle(page);
    const list = (await page.locator('.coq-menu').boundingBox())!;
    const anchor = (await button.boundingBox())!;
    const onTop = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.closest('.coq-menu') !== null,
      [list.x + list.width / 2, list.y + list.height - 8]);
    expect([onTop, list.y - (anchor.y + anchor.height), list.x]).toEqual([true, 4, anchor.x]);
    await shot(page, 'web-shell-dropdown-dialog');
  });
});

describe('a dropdown near the bottom of the window', () => {
  const open = async (page: Page) => {
    const button = page.getByRole('button', { name: 'Shade by: Depth' });
    await button.click();
    await listbox(page).waitFor();
    await settle(page);
    return button;
  };

  it('opens above its button', async () => {
    const page = await openFixture(overlays);
    const button = await open(page);
    const list = (await page.locator('.coq-menu').boundingBox())!;
    const anchor = (await button.boundingBox())!;
    expect([anchor.y - (list.y + list.height), list.x, await focusedName(page)]).toEqual([4, anchor.x, 'Depth']);
    await shot(page, 'web-shell-dropdown-above');
  });

  it('closes when the page behind it scrolls, leaving the focus alone', async () => {
    const page = await openFixture(overlays);
    await open(page);
    const log = page.getByRole('list', { name: 'Dive log' });
    await log.hover();
    await page.mouse.wheel(0, 120);
    await page.waitForFunction(() => document.querySelector('.overlay-defile')!.scrollTop > 0);
    expect([await listbox(page).count(), await focusedName(page)]).toEqual([0, 'body']);
  });

  it('closes on Tab and leaves the focus on its button', async () => {
    const page = await openFixture(overlays);
    await open(page);
    await page.keyboard.press('Tab');
    expect([await listbox(page).count(), await focusedName(page)]).toEqual([0, 'Shade by: Depth']);
  });

  it('closes on a press elsewhere, which keeps the focus it gave', async () => {
    const page = await openFixture(overlays);
    await open(page);
    await page.getByRole('list', { name: 'Dive log' }).click();
    expect([await listbox(page).count(), await focusedName(page)]).toEqual([0, 'Dive log']);
  });

  it('chooses by Space, type-ahead and click alike', async () => {
    const page = await openFixture(overlays);
    await open(page);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press(' ');
    // The key's release on the button must not open the list again.
    expect([await listbox(page).count(), await focusedName(page)]).toEqual([0, 'Shade by: Date']);
    await page.getByRole('button', { name: 'Shade by: Date' }).click();
    await listbox(page).waitFor();
    await page.keyboard.type('no');
    expect(await focusedName(page)).toBe('Northing');
    await page.getByRole('option', { name: 'Ignore' }).click();
    expect([await listbox(page).count(), await focusedName(page)]).toEqual([0, 'Shade by: Ignore']);
  });
});

describe('the setting and wizard rows', () => {
  // A thumb's centre for a value: the thumb (14) travels over the track less its own width.
  const thumbX = (box: { x: number; width: number }, value: number, min: number, max: number) =>
    box.x + 7 + ((box.width - 14) * (value - min)) / (max - min);

  it('lets the low thumb be pulled down again once both meet in the upper half', async () => {
    const page = await openFixture(kit);
    const track = page.locator('.reglage-plage-piste');
    await track.scrollIntoViewIfNeeded();
    const box = (await track.boundingBox())!;
    const y = box.y + box.height / 2;
    const drag = async (from: number, to: number) => {
      await page.mouse.move(thumbX(box, from, 0, 50), y);
      await page.mouse.down();
      await page.mouse.move(thumbX(box, to, 0, 50), y, { steps: 8 });
      await page.mouse.up();
    };
    await drag(12, 38);
    expect(await page.locator('.reglage-plage-valeur').textContent()).toBe('38–38 m');
    expect(await page.getByRole('slider', { name: 'Depth range, from' }).getAttribute('data-dessus')).toBe('oui');
    await drag(38, 30);
    expect(await page.locator('.reglage-plage-valeur').textContent()).toBe('30–38 m');
  });

  it('moves a choice row with the arrow keys from its one tab stop', async () => {
    const page = await openFixture(kit);
    await page.getByRole('radio', { name: 'm', exact: true }).focus();
    await page.keyboard.press('ArrowLeft');
    expect([await focusedName(page), await page.getByRole('radio', { name: 'fathom' }).getAttribute('aria-checked')])
      .toEqual(['fathom', 'true']);
  });

  it.each(['dark', 'light', 'gris'])('look right in %s', async (theme) => {
    const page = await openFixture(kit);
    await themeTo(page, theme);
    await page.getByRole('switch', { name: 'Processing' }).click();
    const spinner = page.locator('.coq-traitement .wizard-spinner');
    const spin = await spinner.evaluate((e) => {
      const s = getComputedStyle(e);
      return [s.animationDuration, s.animationTimingFunction, s.animationIterationCount, s.width, s.borderTopWidth];
    });
    expect(spin).toEqual(['0.8s', 'linear', 'infinite', '24px', '2px']);
    const heights = await page.evaluate(() =>
      ['.coq-role', '.reglage-choix', '.reglage-plaques > [role="radio"]', '.coq-fichier', '.reglage-plage-piste', '.reglage-bascule'].map(
        (s) => getComputedStyle(document.querySelector(s)!).height,
      ),
    );
    expect(heights).toEqual(['26px', '28px', '28px', '40px', '20px', '18px']);
    await page.locator('.kit-rangees').scrollIntoViewIfNeeded();
    await page.getByRole('button', { name: 'Column 1: Easting' }).click();
    await listbox(page).waitFor();
    await shot(page, `web-shell-kit-rows-${theme}`);
  });
});

describe('accessibility', () => {
  const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  const axe = async (page: Page, include: string[][]) => {
    await settle(page);
    await page.evaluate(axeSource); // run as the page's script policy allows no inline script
    return page.evaluate(async (include) => {
      type Result = { violations: { id: string; nodes: { target: string[] }[] }[] };
      const run = (window as unknown as { axe: { run(context: unknown): Promise<Result> } }).axe.run;
      const result = await run({ include });
      return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    }, include);
  };

  it('finds no axe violations in an open list inside a dialog', async () => {
    const page = await openFixture(overlays);
    await page.getByRole('button', { name: 'Columns' }).click();
    await page.keyboard.press('ArrowDown');
    await listbox(page).waitFor();
    expect(await axe(page, [['.modal-backdrop'], ['.coq-menu']])).toEqual([]);
  });

  it('finds no axe violations in the rows while processing', async () => {
    const page = await openFixture(kit);
    await page.getByRole('switch', { name: 'Processing' }).click();
    expect(await axe(page, [['.kit-rangees']])).toEqual([]);
  });
});
