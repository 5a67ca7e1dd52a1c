import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { settled, themeShots } from './harness/themeShots';
import { withHost } from './harness/withHost';

// The family header's menu, the list's options menu and the pinned header's menu, through the real host.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);

const { host, openPage } = withHost();

function xyzText(lon: number, lat: number, depth: number): string {
  let text = 'lon lat depth\n';
  for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth + k * 0.2}\n`;
  return text;
}

const MEASUREMENTS = 60;

// "Survey" holding the north terrain, "Empty" holding nothing, the south terrain and 60 measurements unfiled.
async function seed(page: Page) {
  await loadSeedModule(page, files);
  return page.evaluate(
    async ({ sources, count }) => {
      const data = (window as any).__seed;
      const project = await data.createProject('Menu site', '');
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
      for (let i = 0; i < count; i += 1) {
        await data.dbInsertMeasurement({
          id: `${project.id}-m-${String(i).padStart(3, '0')}`, project_id: project.id, type: 'distance', name: null, layer_id: ids[i % 2], visible: 1,
          points: JSON.stringify([{ lat: 43, lon: 5, elevation: -20, localX: 0, localZ: 0 }, { lat: 43, lon: 5.001, elevation: -20, localX: 80, localZ: 0 }]),
          result: JSON.stringify({ horizontalMeters: 80 + i, distance3dMeters: 80, depthDifferenceMeters: 0, deeperPoint: null, bearingDegrees: 90 }),
        });
      }
      const survey = await data.createSiteFolder(project.id, 'Survey', null, { family: 'site' });
      await data.createSiteFolder(project.id, 'Empty', null, { family: 'site' });
      await data.fileSiteItems(project.id, [{ kind: 'terrain', id: ids[0] }], survey.id);
      return { project: project.id as string };
    },
    { sources: [xyzText(5, 43, 20), xyzText(5.02, 43.01, 30)], count: MEASUREMENTS },
  );
}


const entryNames = (page: Page, menu: string) =>
  page.getByRole('menu', { name: menu }).locator('[role^="menuitem"]').evaluateAll((els) => els.map((el) => el.querySelector('.site-menu-libelle')?.textContent));
const header = (page: Page, key: string) => page.locator(`.site-lignes [data-cle="${key}"]`);

async function openProject(page: Page) {
  await page.setViewportSize({ width: 1280, height: 800 });
  const seeded = await seed(page);
  await page.reload();
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Menu site' }) }).first().dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
  await header(page, 'famille:measurements').waitFor();
  return seeded;
}

describe('the site list\'s section menus, through the real host', () => {
  it('opens the family menu by right click, menu key and Shift+F10; hides and shows the whole family', async () => {
    const page = await openPage('main', host.urls.main);
    await openProject(page);
    const family = header(page, 'famille:terrains');
    const menu = page.getByRole('menu', { name: 'Terrains' });
    const south = () => page.getByRole('treeitem', { name: /^south\.xyz/ }).getAttribute('aria-label');

    await family.click({ button: 'right' });
    await menu.waitFor();
    // The family's add entry, then its eye, then its choice of all its items.
    const entries = await entryNames(page, 'Terrains');
    expect(entries.slice(1)).toEqual(['Hide all', 'Select all']);
    expect(await themeShots(page, 'site-menus-family')).toEqual(['dark', 'gris', 'light']);
    await menu.getByRole('menuitem', { name: /Hide all/ }).click();
    await expect.poll(south).toMatch(/, hidden$/);
    await expect.poll(() => family.getAttribute('aria-label')).toMatch(/, hidden$/);

    // From the keyboard: Shift+F10 then the menu key, each on the focused header.
    await family.focus();
    await page.keyboard.press('Shift+F10');
    await menu.waitFor();
    expect((await entryNames(page, 'Terrains')).slice(1)).toEqual(['Show all', 'Select all']);
    await menu.getByRole('menuitem', { name: /Show all/ }).click();
    await expect.poll(south).not.toMatch(/hidden/);
    await expect.poll(() => family.getAttribute('aria-label')).not.toMatch(/hidden/);
    await expect.poll(() => page.getByRole('menu').count()).toBe(0);

    await family.focus();
    await page.keyboard.press('ContextMenu');
    await menu.waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('role'))).toMatch(/^menuitem/);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('menu').count()).toBe(0);
    expect(await page.evaluate(() => document.activeElement?.getAttribute('data-cle'))).toBe('famille:terrains');
  }, 240_000);

  it('expands, collapses and hides empty folders from the list options menu', async () => {
    const page = await openPage('main', host.urls.main);
    await openProject(page);
    const survey = page.getByRole('treeitem', { name: /^Survey/ });
    const measurements = header(page, 'famille:measurements');
    // More than a handful of items: the family starts folded.
    expect(await measurements.getAttribute('aria-expanded')).toBe('false');

    const options = page.getByRole('button', { name: 'Site list options' });
    const menu = page.getByRole('menu', { name: 'Site list' });
    await options.click();
    await menu.waitFor();
    expect(await entryNames(page, 'Site list')).toEqual(expect.arrayContaining(['Expand all', 'Collapse all', 'Show empty folders']));
    expect(await menu.getByRole('menuitemcheckbox', { name: /Show empty folders/ }).getAttribute('aria-checked')).toBe('true');
    expect(await themeShots(page, 'site-menus-list')).toEqual(['dark', 'gris', 'light']);
    await menu.getByRole('menuitem', { name: /Expand all/ }).click();
    await expect.poll(() => measurements.getAttribute('aria-expanded')).toBe('true');
    expect(await survey.getAttribute('aria-expanded')).toBe('true');

    await options.click();
    await menu.getByRole('menuitem', { name: /Collapse all/ }).click();
    await expect.poll(() => measurements.getAttribute('aria-expanded')).toBe('false');
    expect(await survey.getAttribute('aria-expanded')).toBe('false');
    expect(await header(page, 'famille:terrains').getAttribute('aria-expanded')).toBe('false');

    // The empty folder leaves the list and comes back.
    const empty = page.getByRole('treeitem', { name: /^Empty/ });
    expect(await empty.count()).toBe(1);
    await options.click();
    await menu.getByRole('menuitemcheckbox', { name: /Show empty folders/ }).click();
    await expect.poll(() => empty.count()).toBe(0);
    expect(await survey.count()).toBe(1);
    await options.click();
    expect(await menu.getByRole('menuitemcheckbox', { name: /Show empty folders/ }).getAttribute('aria-checked')).toBe('false');
    await menu.getByRole('menuitemcheckbox', { name: /Show empty folders/ }).click();
    await expect.poll(() => empty.count()).toBe(1);
  }, 240_000);

  it('opens the family menu from the pinned copy of a family header', async () => {
    const page = await openPage('main', host.urls.main);
    await openProject(page);
    const family = header(page, 'famille:measurements');
    if ((await family.getAttribute('aria-expanded')) !== 'true') await family.locator('.site-chevron').first().click();
    await expect.poll(() => family.getAttribute('aria-expanded')).toBe('true');
    await page.locator('.panel-left .panel-body').evaluate((body) => {
      const row = body.querySelector<HTMLElement>('.site-lignes [data-cle="famille:measurements"]')!;
      body.scrollTop += row.getBoundingClientRect().top - body.getBoundingClientRect().top + 34 * 20;
    });
    await settled(page);
    const pinned = page.locator('.site-epingle');
    await expect.poll(() => pinned.locator('.site-nom').textContent()).toBe('Measurements');

    await pinned.click({ button: 'right' });
    const menu = page.getByRole('menu', { name: 'Measurements' });
    await menu.waitFor();
    expect(await entryNames(page, 'Measurements')).toEqual(['Measure', 'Hide all', 'Select all']);
    expect(await themeShots(page, 'site-menus-pinned')).toEqual(['dark', 'gris', 'light']);
    await menu.getByRole('menuitem', { name: /Hide all/ }).click();
    const items = page.locator('.site-lignes [role="treeitem"][data-cle^="measurement:"]');
    await expect.poll(() => items.evaluateAll((els) => els.length > 0 && els.every((el) => /, hidden$/.test(el.getAttribute('aria-label') ?? '')))).toBe(true);
  }, 240_000);
});
