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

  it('totals the seeded terrains in the banner, leaving out the demo', async () => {
    const page = await openHome();
    const [norway, azores, , fiji] = seed.projects;
    const km2 = (...projects: typeof seed.projects) => `${formatAreaKm2(projects.reduce((sum, p) => sum + projectAreaKm2(p)!, 0))} km²`;
    await expect.poll(() => page.locator('.home-bandeau-items').textContent()).toBe(
      `${km2(norway, fiji)} surveyed · ${km2(azores)} from GEBCO · 4 terrains · 1.1M soundings · 496 empty projects not counted`,
    );
  });

  it('searches on every word, trailing spaces included', async () => {
    const page = await openHome();
    const search = page.getByRole('searchbox');
    for (const text of ['norway 59', 'norway 59   ']) {
      await search.fill(text);
      expect([await heading(page), await cardNames(page)]).toEqual(['Matching 1 / 500', ['Norway survey']]);
    }
    await search.fill('wreck baltic');
    const both = seed.projects.filter((p) => ['wreck', 'baltic'].every((w) => `${p.name} ${p.description}`.toLowerCase().includes(w)));
    expect(both.length).toBeGreaterThan(1);
    expect(await heading(page)).toBe(`Matching ${both.length} / 500`);
    await search.fill('kelp forest');
    await page.getByText('No project matches “kelp forest”.').waitFor();
    await search.press('Escape');
    expect(await heading(page)).toBe('Projects 500');
  });

  it('sorts by name and by area, projects without area last', async () => {
    const page = await openHome();
    await page.getByRole('radio', { name: 'Name' }).click();
    const byName = seed.projects.map((p) => p.name).sort(new Intl.Collator('en-US').compare);
    expect((await cardNames(page)).slice(0, 5)).toEqual(byName.slice(0, 5));
    await page.getByRole('radio', { name: 'Area' }).click();
    const names = await cardNames(page);
    const largest = [...seed.projects].sort((a, b) => (projectAreaKm2(b) ?? -1) - (projectAreaKm2(a) ?? -1))[0];
    expect(names[0]).toBe(largest.name);
    const withoutArea = new Set(seed.projects.filter((p) => projectAreaKm2(p) === null).map((p) => p.name));
    expect(names.slice(-withoutArea.size).every((n) => withoutArea.has(n))).toBe(true);
    expect(await page.locator('.home-carte').last().locator('.home-carte-faits').textContent()).toBe('No data yet');
  });

  it('drives the card menu with the keys', async () => {
    const page = await openHome();
    const chevron = page.getByRole('button', { name: `Actions for ${seed.projects[1].name}` });
    await chevron.focus();
    await page.keyboard.press('Enter');
    const seen = [await focused(page)];
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'End', 'Home', 'ArrowUp']) {
      await page.keyboard.press(key);
      seen.push(await focused(page));
    }
    expect(seen).toEqual(['Open', 'Rename…', 'Duplicate…', 'Delete…', 'Open', 'Delete…', 'Open', 'Delete…']);
    await page.keyboard.press('Escape');
    expect([await page.getByRole('menu').count(), await focused(page)]).toEqual([0, `Actions for ${seed.projects[1].name}`]);
  });

  it('renames through the menu; a name holding markup is stored and shown as text', async () => {
    const page = await openHome();
    const target = seed.projects[5];
    const name = '<b>Bold</b> & <img src=x onerror="window.__hit=1">';
    await page.getByRole('button', { name: `Actions for ${target.name}` }).click();
    await page.getByRole('menuitem', { name: 'Rename…' }).click();
    const field = page.getByRole('dialog', { name: 'Rename project' }).getByPlaceholder('Project name');
    await field.fill(`  ${name}  `);
    await field.press('Enter');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await expect.poll(() => cardNames(page).then((names) => names[0])).toBe(name);
    expect(rows<{ name: string }>('SELECT name FROM projects WHERE id = ?', target.id)).toEqual([{ name }]);
    expect(await page.locator('.home-carte b, .home-carte img:not(.home-carte-vignette)').count()).toBe(0);
    expect(await page.evaluate(() => (window as { __hit?: number }).__hit)).toBeUndefined();
  });

  it('duplicates a project with its thumbnail folder, and deletes one with its folder', async () => {
    const page = await openHome();
    const source = seed.projects[6];
    const doomed = seed.projects[7];
    expect([source, doomed].every((p) => p.thumbnail_path !== null && existsSync(projectFolder(p.id)))).toBe(true);

    await page.getByRole('button', { name: `Actions for ${source.name}` }).click();
    await page.getByRole('menuitem', { name: 'Duplicate…' }).click();
    await page.getByRole('dialog', { name: 'Duplicate project' }).getByRole('button', { name: 'Duplicate' }).click();
    await card(page, `${source.name} copy`).waitFor();
    const [copy] = rows<{ id: string; thumbnail_path: string }>('SELECT id, thumbnail_path FROM projects WHERE name = ?', `${source.name} copy`);
    expect(copy.thumbnail_path).toBe(`projects/${copy.id}/thumbnail.png`);
    expect(existsSync(path.join(projectFolder(copy.id), 'thumbnail.png'))).toBe(true);

    await card(page, doomed.name).locator('.home-carte-corps').click();
    await page.getByRole('button', { name: `Actions for ${doomed.name}` }).click();
    await page.getByRole('menuitem', { name: 'Delete…' }).click();
    await page.getByRole('dialog', { name: `Delete “${doomed.name}”?` }).getByRole('button', { name: 'Delete' }).click();
    await card(page, doomed.name).waitFor({ state: 'detached' });
    expect(existsSync(projectFolder(doomed.id))).toBe(false);
    expect(rows('SELECT id FROM projects WHERE id = ?', doomed.id)).toEqual([]);
    expect(await page.locator('.home-carte[data-choisi]').count()).toBe(0);
  });

  it('creates a project and opens it; back home it is listed first', async () => {
    const page = await openHome();
    await page.getByRole('button', { name: 'New project' }).click();
    const dialog = page.getByRole('dialog', { name: 'New project' });
    await dialog.getByPlaceholder('Project name').fill('Harbour entrance');
    await dialog.getByPlaceholder('Optional').fill('Breakwater toe');
    await dialog.getByRole('button', { name: 'Create' }).click();
    await page.locator('.titlebar-doc', { hasText: 'Harbour entrance' }).waitFor();
    expect(await page.title()).toBe('Harbour entrance - Velmora 3');
    await page.locator('.titlebar').getByRole('button', { name: 'Back to projects' }).click();
    // Leaving the viewer disposes its scene and builds the globe again: slow on a software renderer.
    await expect.poll(() => cardNames(page).then((names) => names[0]), { timeout: 20_000 }).toBe('Harbour entrance');
    expect(await card(page, 'Harbour entrance').locator('.home-carte-faits').textContent()).toBe('No data yet');
    expect(await card(page, 'Harbour entrance').locator('.home-carte-date').textContent()).toBe('Today');
    expect(rows('SELECT description FROM projects WHERE name = ?', 'Harbour entrance')).toEqual([{ description: 'Breakwater toe' }]);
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

describe('home screen without projects', () => {
  it('shows the empty state and no banner', async () => {
    const db = new BetterSqlite3(home.databaseFile);
    db.pragma('foreign_keys = ON');
    db.exec('DELETE FROM datasets; DELETE FROM projects;');
    db.close();
    const page = await openPage('main', host.urls.main);
    await page.getByText('No projects yet').waitFor();
    expect(await page.locator('.home-bandeau').count()).toBe(0);
    await useTheme(page, 'dark');
    await shot(page, 'home-dark-empty');
  });
});
