import BetterSqlite3 from 'better-sqlite3';
import { existsSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { themeShots } from './harness/themeShots';
import { withHost } from './harness/withHost';

// The site list from the keyboard and its row menus, through the real host.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);

const { host, openPage } = withHost();

const rows = (sql: string, values: unknown[] = []): unknown[] => {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
  try {
    return db.prepare(sql).all(...values);
  } finally {
    db.close();
  }
};

function xyzText(lon: number, lat: number, depth: number): string {
  let text = 'lon lat depth\n';
  for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth + k * 0.2}\n`;
  return text;
}

// "Survey" holding the north terrain, "Wrecks" holding one measurement, the south terrain unfiled.
async function seed(page: Page) {
  await loadSeedModule(page, files);
  return page.evaluate(async (sources) => {
    const data = (window as any).__seed;
    const project = await data.createProject('Keyed site', '');
    const ids: string[] = [];
    for (const [name, text] of [['north.xyz', sources[0]], ['south.xyz', sources[1]]]) {
      const req = {
        type: 'import', format: 'xyz', sourceFileName: name, text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const frameOrigin = await data.getProjectFrameOrigin(project.id);
      const full = { ...req, ...(frameOrigin ? { frameOrigin } : {}) };
      ids.push((await data.importDataset(project.id, full, await data.runImportWorker(full).result)).id);
    }
    const m = `${project.id}-m-0`;
    await data.dbInsertMeasurement({
      id: m, project_id: project.id, type: 'distance', name: null, layer_id: ids[0], visible: 1,
      points: JSON.stringify([{ lat: 43, lon: 5, elevation: -20, localX: 0, localZ: 0 }, { lat: 43, lon: 5.001, elevation: -20, localX: 80, localZ: 0 }]),
      result: JSON.stringify({ horizontalMeters: 80, distance3dMeters: 80, depthDifferenceMeters: 0, deeperPoint: null, bearingDegrees: 90 }),
    });
    const survey = await data.createSiteFolder(project.id, 'Survey', null, { family: 'site' });
    const wrecks = await data.createSiteFolder(project.id, 'Wrecks', null, { family: 'site' });
    await data.fileSiteItems(project.id, [{ kind: 'terrain', id: ids[0] }], survey.id);
    await data.fileSiteItems(project.id, [{ kind: 'measurement', id: m }], wrecks.id);
    return { project: project.id as string, north: ids[0], south: ids[1] };
  }, [xyzText(5, 43, 20), xyzText(5.02, 43.01, 30)]);
}

const focusedName = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.tagName);
describe('the site list from the keyboard, through the real host', () => {
  it('walks, renames, finds, opens menus and deletes a terrain with the viewer\'s question', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    const seeded = await seed(page);
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Keyed site' }) }).first().dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    const site = page.getByRole('complementary', { name: 'Site' });

    // From the search field, past the folders header's "New folder", into the list: one tab stop for the rows.
    await site.getByRole('searchbox', { name: 'Search the site' }).focus();
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('New folder');
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('role'))).toBe('treeitem');
    await page.keyboard.press('Home');
    expect(await focusedName(page)).toMatch(/^Survey/);
    await page.keyboard.press('ArrowDown');
    expect(await focusedName(page)).toMatch(/^north\.xyz/);
    await page.keyboard.press('ArrowLeft');
    expect(await focusedName(page)).toMatch(/^Survey/);
    await page.keyboard.press('ArrowLeft');
    expect(await site.getByRole('treeitem', { name: /^Survey/ }).getAttribute('aria-expanded')).toBe('false');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    expect(await focusedName(page)).toMatch(/^north\.xyz/);
    await page.keyboard.press('End');
    const last = await focusedName(page);
    await page.keyboard.press('Home');
    expect(await focusedName(page)).toMatch(/^Survey/);
    expect(last).not.toMatch(/^Survey/);

    // Type-ahead lands on the row.
    await page.keyboard.press('w');
    expect(await focusedName(page)).toMatch(/^Wrecks/);

    // Arrows select the item they reach; F2 renames it in the database.
    const south = site.getByRole('treeitem', { name: /^south\.xyz/ });
    await south.focus();
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => south.getAttribute('aria-selected')).toBe('true');
    await page.keyboard.press('Enter');
    await page.keyboard.press('F2');
    const field = site.getByRole('textbox', { name: 'Rename south.xyz' });
    await field.fill('Ridge');
    await page.keyboard.press('Enter');
    await expect.poll(() => rows('SELECT name FROM datasets WHERE id = ?', [seeded.south])).toEqual([{ name: 'Ridge' }]);
    const ridge = site.getByRole('treeitem', { name: /^Ridge/ });
    await expect.poll(() => focusedName(page)).toMatch(/^Ridge/);

    // Shift+F10 opens the item menu beside the row, on its first entry; Escape gives the focus back.
    await page.keyboard.press('Shift+F10');
    const menu = page.getByRole('menu', { name: 'Ridge' });
    await menu.waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toContain('Go to');
    const [rowBox, menuBox] = [await ridge.boundingBox(), await menu.boundingBox()];
    expect(menuBox!.x - rowBox!.x).toBeCloseTo(24, 0);
    expect(menuBox!.y).toBeGreaterThanOrEqual(rowBox!.y + rowBox!.height - 1);
    await themeShots(page, 'site-keys-item-menu');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('menu').count()).toBe(0);
    expect(await focusedName(page)).toMatch(/^Ridge/);

    // A right click on a folder opens its menu.
    await site.getByRole('treeitem', { name: /^Wrecks/ }).click({ button: 'right' });
    await page.getByRole('menu', { name: 'Folder Wrecks' }).waitFor();
    await themeShots(page, 'site-keys-folder-menu');
    await page.keyboard.press('Escape');

    // Delete asks the viewer's question; the terrain goes, its row and its files with it.
    await ridge.focus();
    await page.keyboard.press('Delete');
    await page.getByRole('dialog').getByRole('button', { name: 'Delete terrain' }).click();
    await expect.poll(() => rows('SELECT id FROM datasets WHERE id = ?', [seeded.south])).toEqual([]);
    await expect.poll(() => site.getByRole('treeitem', { name: /^Ridge/ }).count()).toBe(0);
    await expect
      .poll(() => existsSync(path.join(host.home, '.local/share/com.velmora3.app/projects', seeded.project, 'datasets', seeded.south)))
      .toBe(false);
  }, 240_000);
});
