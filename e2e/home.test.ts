import BetterSqlite3 from 'better-sqlite3';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { formatAreaKm2, projectAreaKm2 } from '../web/home/projectArea';
import { homeSeed, writeHomeSeed, type SeededHome } from './fixtures/homeProjects';
import { artifactsDir } from './harness/browser';
import { withHost } from './harness/withHost';

// The home screen of the real main page over a database of 500 projects (100 with thumbnails).

const seed = homeSeed(500, 100);
let home: SeededHome;
const { host, openPage } = withHost(async () => {
  home = await writeHomeSeed(mkdtempSync(path.join(tmpdir(), 'velmora3-home-')), seed);
  return { env: home.env };
});
afterAll(() => {
  if (home) rmSync(home.root, { recursive: true, force: true });
});

const rows = <T>(sql: string, ...values: unknown[]): T[] => {
  const db = new BetterSqlite3(home.databaseFile, { readonly: true });
  try {
    return db.prepare(sql).all(...values) as T[];
  } finally {
    db.close();
  }
};
const projectFolder = (id: string) => path.join(home.dataDir, 'projects', id);

async function openHome(viewport = { width: 1280, height: 800 }): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  await page.setViewportSize(viewport);
  await page.locator('.home-carte').first().waitFor();
  return page;
}

const cardNames = (page: Page) => page.locator('.home-carte-nom').allTextContents();
const heading = async (page: Page) => (await page.locator('.home-liste-titre').textContent())?.replace(/\s+/g, ' ').trim();
const card = (page: Page, name: string) => page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: new RegExp(`^${name}$`) }) });
const focused = (page: Page) => page.evaluate(() => (document.activeElement as HTMLElement).getAttribute('aria-label') ?? document.activeElement?.textContent?.trim());

async function useTheme(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) {
    await page.locator('.titlebar-theme').click();
  }
  expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
}

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

describe('home screen over 500 projects', () => {
  it('lists every project newest first, reading thumbnails only for the cards in view', async () => {
    const page = await openHome();
    expect(await heading(page)).toBe('Projects 500');
    expect((await cardNames(page)).slice(0, 3)).toEqual(seed.projects.slice(0, 3).map((p) => p.name));
    const thumbnails = page.locator('img.home-carte-vignette[src^="blob:"]');
    await thumbnails.first().waitFor();
    const early = await thumbnails.count();
    expect(early).toBeGreaterThan(3);
    expect(early).toBeLessThan(30);
    await page.locator('.home-liste-defile').evaluate((list) => list.scrollTo(0, list.scrollHeight));
    const lastWithThumbnail = seed.projects.filter((p) => p.thumbnail_path !== null).at(-1)!;
    await page.locator('.home-liste-defile').evaluate((list, top) => list.scrollTo(0, top), seed.projects.indexOf(lastWithThumbnail) * 64 - 200);
    await card(page, lastWithThumbnail.name).locator('img[src^="blob:"]').waitFor();
    expect(await card(page, seed.projects[10].name).locator('.home-carte-initiales').textContent()).toBe('RL');
  });
});

describe('home screen in each theme', () => {
  it.each(['dark', 'light', 'gris'])('%s: the list with the banner and the card menu, then the rename dialog', async (theme) => {
    const page = await openHome();
    await useTheme(page, theme);
    await page.locator('.home-bandeau').waitFor();
    await page.locator('.home-carte').nth(1).locator('.home-carte-corps').click();
    await page.getByRole('button', { name: `Actions for ${seed.projects[0].name}` }).click();
    await page.getByRole('menu').waitFor();
    await shot(page, `home-${theme}-menu`);
    await page.getByRole('menuitem', { name: 'Rename…' }).click();
    await page.getByRole('dialog', { name: 'Rename project' }).waitFor();
    await shot(page, `home-${theme}-dialog`);
  });
});
