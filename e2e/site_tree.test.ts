import BetterSqlite3 from 'better-sqlite3';
import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { decodePng } from './harness/png';
import { startStandIn, type StandIn } from './harness/standins';
import { withHost } from './harness/withHost';

// The site list of a large project through the real host: folders first, windowed families,
// the pinned header, search, and eyes that reach the scene and the database.

let files: Map<string, string>;
let gebco: StandIn | undefined;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
afterAll(() => gebco?.stop());

const { host, openPage } = withHost(async () => {
  gebco = await startStandIn('gebco/gebco_standin.py', mkdtempSync(path.join(tmpdir(), 'velmora3-site-gebco-')));
  return {
    env: {
      VELMORA3_GEBCO_DATASET_URL: gebco.url(gebco.ready.datasetPath as string),
      VELMORA3_EXTRA_CA_BUNDLE: gebco.caBundle,
    },
  };
});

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

interface Seeded {
  project: string;
  empty: string;
  north: string;
  south: string;
}

// Two terrains, 600 measurements (enough rows that most are not drawn), "Survey" › "North" holding the north terrain and 3
// measurements, "Wrecks" holding 9, the rest unfiled.
async function seed(page: Page): Promise<Seeded> {
  await loadSeedModule(page, files);
  return page.evaluate(async (sources) => {
    const data = (window as any).__seed;
    const request = (name: string, text: string) => ({
      type: 'import', format: 'xyz', sourceFileName: name, text, delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
    });
    const project = await data.createProject('Big site', '');
    const ids: string[] = [];
    for (const [name, text] of [['north.xyz', sources[0]], ['south.xyz', sources[1]]]) {
      const frameOrigin = await data.getProjectFrameOrigin(project.id);
      const req = { ...request(name, text), ...(frameOrigin ? { frameOrigin } : {}) };
      ids.push((await data.importDataset(project.id, req, await data.runImportWorker(req).result)).id);
    }
    const measurements: string[] = [];
    for (let i = 0; i < 600; i += 1) {
      const id = `${project.id}-m-${String(i).padStart(4, '0')}`;
      measurements.push(id);
      await data.dbInsertMeasurement({
        id, project_id: project.id, type: 'distance', name: null, layer_id: ids[i % 2], visible: 1,
        points: JSON.stringify([{ lat: 43, lon: 5, elevation: -20, localX: 0, localZ: 0 }, { lat: 43, lon: 5.001, elevation: -20, localX: 80, localZ: 0 }]),
        result: JSON.stringify({ horizontalMeters: 80 + i, distance3dMeters: 80, depthDifferenceMeters: 0, deeperPoint: null, bearingDegrees: 90 }),
      });
    }
    const survey = await data.createSiteFolder(project.id, 'Survey', null, { family: 'site' });
    const north = await data.createSiteFolder(project.id, 'North', survey.id, { family: 'site' });
    const wrecks = await data.createSiteFolder(project.id, 'Wrecks', null, { family: 'site' });
    await data.fileSiteItems(project.id, [{ kind: 'terrain', id: ids[0] }, ...measurements.slice(0, 3).map((id) => ({ kind: 'measurement', id }))], north.id);
    await data.fileSiteItems(project.id, measurements.slice(3, 12).map((id) => ({ kind: 'measurement', id })), wrecks.id);
    const empty = await data.createProject('Empty site', '');
    return { project: project.id, empty: empty.id, north: ids[0], south: ids[1] };
  }, [xyzText(5, 43, 20), xyzText(5.02, 43.01, 30)]);
}

const openCard = (page: Page, name: string) => page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();
const firstTerrainFrame = (page: Page) =>
  page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
const settled = (page: Page) =>
  page.evaluate(() =>
    Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))).then(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(done)))),
    ),
  );

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await settled(page);
  return decodePng(await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) }));
}

/** A screenshot in each theme, back in the theme it started in. */
async function themeShots(page: Page, name: string) {
  const start = await page.getAttribute('html', 'data-theme');
  for (const theme of ['dark', 'light', 'gris', start]) {
    for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) await page.locator('.titlebar-theme').click();
    if (theme !== start || name.endsWith(theme!)) await shot(page, `${name}-${theme}`);
  }
  await shot(page, `${name}-${start}`);
}

/** Coloured pixels of the viewport right of the site panel: the drawn seabed, grey chrome left out. */
async function colouredPixels(page: Page): Promise<number> {
  const left = await page.locator('.panel-left').evaluate((el) => Math.ceil(el.getBoundingClientRect().right) + 4);
  const image = await shot(page, 'site-tree-scene');
  let n = 0;
  for (let y = 120; y < image.height - 80; y += 3) {
    for (let x = left; x < image.width - 8; x += 3) {
      const [r, g, b] = image.pixel(x, y);
      if (Math.max(r, g, b) - Math.min(r, g, b) > 50) n += 1;
    }
  }
  return n;
}

const topLevel = (page: Page) => page.locator('.site-lignes [role="treeitem"][aria-level="1"]').evaluateAll((els) => els.map((el) => el.getAttribute('aria-label')));

/** Scrolls the panel so the row of `key` sits `offset` px above its top (to the top without a key). */
async function scrollPanel(page: Page, key: string | null, offset = 0) {
  await page.locator('.panel-left .panel-body').evaluate(
    (body, { key, offset }) => {
      const list = body.querySelector<HTMLElement>('.site-lignes')!;
      const el = key === null ? null : [...list.querySelectorAll<HTMLElement>('[data-cle]')].find((row) => row.dataset.cle === key);
      body.scrollTop = el ? body.scrollTop + el.getBoundingClientRect().top - body.getBoundingClientRect().top + offset : 0;
    },
    { key, offset },
  );
  await settled(page);
}
const pinned = (page: Page) => page.locator('.site-epingle .site-nom').textContent({ timeout: 2000 }).catch(() => null);

describe('the site list through the real host', () => {
  let seeded: Seeded;

  it('lists folders then families, remembers a folder opened, pins the section header and narrows by search', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    seeded = await seed(page);
    await page.reload();
    await openCard(page, 'Big site');
    await firstTerrainFrame(page);
    const site = page.getByRole('complementary', { name: 'Site' });
    expect(await page.locator('.visionneuse').getAttribute('data-elements-site')).toBe('602');

    // Folders first, in their order, then the families; the 9-measurement folder starts closed.
    expect(await topLevel(page)).toEqual(['Survey, 4 items', 'Wrecks, 9 items', 'Terrains, 1 item', 'Measurements, 588 items']);
    const wrecks = site.getByRole('treeitem', { name: 'Wrecks, 9 items' });
    expect(await wrecks.getAttribute('aria-expanded')).toBe('false');
    expect(await site.getByRole('treeitem', { name: 'Survey, 4 items' }).getAttribute('aria-expanded')).toBe('true');
    expect(await site.getByRole('treeitem', { name: 'North, 4 items' }).getAttribute('aria-level')).toBe('2');
    await wrecks.click();
    expect(await wrecks.getAttribute('aria-expanded')).toBe('true');
    // Its 9 measurements stand under a kind sub-header of their own, closed at first.
    const kindHeader = site.getByRole('treeitem', { name: 'Measurements, 9 items' });
    expect([await kindHeader.getAttribute('aria-level'), await kindHeader.getAttribute('aria-expanded')]).toEqual(['2', 'false']);
    await kindHeader.click();
    expect(await site.locator('[role="treeitem"][aria-level="3"]', { hasText: 'Distance' }).count()).toBe(12);

    // Reopened, the project keeps that folder open.
    await page.reload();
    await openCard(page, 'Big site');
    await firstTerrainFrame(page);
    expect(await site.getByRole('treeitem', { name: 'Wrecks, 9 items' }).getAttribute('aria-expanded')).toBe('true');

    // Hundreds of rows open, a few dozen drawn; the section's header stays pinned until its last row passes.
    const measurementsHeader = site.getByRole('treeitem', { name: 'Measurements, 588 items' });
    await measurementsHeader.click();
    expect(await page.locator('.site-lignes [role="treeitem"]').count()).toBeLessThan(80);
    await scrollPanel(page, null);
    expect(await pinned(page)).toBeNull();
    const wrecksKey = await page.locator('.site-entete-dossier', { hasText: 'Wrecks' }).getAttribute('data-cle');
    await scrollPanel(page, wrecksKey, 34 * 3);
    expect(await pinned(page)).toBe('Wrecks');
    await themeShots(page, 'site-tree-pinned-wrecks');
    await scrollPanel(page, 'famille:measurements', 34 * 400);
    expect(await pinned(page)).toBe('Measurements');
    expect(await page.locator('.site-lignes [role="treeitem"]').count()).toBeLessThan(80);
    await scrollPanel(page, null);
    expect(await pinned(page)).toBeNull();

    // A search narrows hundreds of rows to the matching folder.
    await page.keyboard.press('Control+f');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Search the site');
    await page.keyboard.type('wrecks');
    await expect.poll(() => topLevel(page)).toEqual(['Wrecks, 9 items']);
    expect(await site.locator('[role="treeitem"][aria-level="3"]').count()).toBe(9);
    await page.keyboard.press('Escape');
    await expect.poll(() => topLevel(page)).toHaveLength(4);
  }, 240_000);

  it('selects, frames and hides a terrain; the terrains eye hides the rows of its family and the seabed with them, the seabed eye only itself', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    await openCard(page, 'Big site');
    await firstTerrainFrame(page);
    const site = page.getByRole('complementary', { name: 'Site' });
    const south = site.getByRole('treeitem', { name: /^south\.xyz, / });

    await south.click();
    await page.getByRole('complementary', { name: 'Inspector' }).locator('.terrain-style').waitFor();
    expect(await south.getAttribute('aria-selected')).toBe('true');
    const before = await colouredPixels(page);
    await south.dblclick();
    await expect.poll(() => colouredPixels(page), { timeout: 10_000 }).not.toBe(before);
    await page.getByRole('complementary', { name: 'Inspector' }).getByRole('button', { name: 'Close properties' }).click();

    await south.getByRole('button', { name: 'Hide south.xyz' }).click();
    await expect.poll(() => rows('SELECT visible FROM datasets WHERE id = ?', [seeded.south])).toEqual([{ visible: 0 }]);
    await expect.poll(() => south.getAttribute('aria-label')).toMatch(/, hidden$/);
    await south.getByRole('button', { name: 'Show south.xyz' }).click();
    await expect.poll(() => rows('SELECT visible FROM datasets WHERE id = ?', [seeded.south])).toEqual([{ visible: 1 }]);

    // The surrounding seabed from the GEBCO stand-in joins the terrains.
    await page.getByRole('button', { name: 'Add', exact: true }).click();
    await page.getByRole('menu', { name: 'Add to the site' }).getByText('Surrounding seabed').click();
    const seabed = site.getByRole('treeitem', { name: 'Surrounding seabed, GEBCO' });
    await seabed.waitFor({ timeout: 60_000 });
    await page.getByRole('complementary', { name: 'Inspector' }).getByRole('button', { name: /^Close/ }).first().click().catch(() => {});
    await page.locator('[data-cle="famille:terrains"]').scrollIntoViewIfNeeded();
    const all = await colouredPixels(page);
    expect(all).toBeGreaterThan(200);

    const terrainsEye = site.getByRole('treeitem', { name: /^Terrains, 2 items/ }).getByRole('button', { name: /all terrains$/ });
    await terrainsEye.click();
    // The family's eye takes the rows under it, the seabed with them; north.xyz, filed in a folder, keeps its own.
    await expect.poll(() => colouredPixels(page), { timeout: 10_000 }).toBeLessThan(all / 5);
    await expect.poll(() => south.getAttribute('aria-label')).toMatch(/, hidden$/);
    expect(await site.getByRole('treeitem', { name: /^north\.xyz, / }).getAttribute('aria-label')).not.toMatch(/hidden/);
    expect(await site.getByRole('treeitem', { name: /^Terrains, 2 items, hidden$/ }).count()).toBe(1);
    await themeShots(page, 'site-tree-dimmed');
    await terrainsEye.click();
    await expect.poll(() => colouredPixels(page), { timeout: 10_000 }).toBeGreaterThan(all * 0.9);

    await seabed.getByRole('button', { name: /Surrounding seabed$/ }).click();
    await expect.poll(() => colouredPixels(page), { timeout: 10_000 }).toBeLessThan(all * 0.9);
    const terrainsOnly = await colouredPixels(page);
    expect(terrainsOnly).toBeGreaterThan(all / 20);
    expect(rows('SELECT visible FROM datasets WHERE project_id = ? ORDER BY name', [seeded.project])).toEqual([{ visible: 1 }, { visible: 1 }]);
  }, 240_000);

  it('opens an empty project on "Start with a terrain", whose button opens the wizard', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    await openCard(page, 'Empty site');
    const site = page.getByRole('complementary', { name: 'Site' });
    await site.getByText('Start with a terrain').waitFor();
    await themeShots(page, 'site-tree-empty');
    expect(await page.getByText('This project has no terrain yet.').count()).toBe(0);
    // The add menu opens beside the panel; what needs a terrain says so.
    await site.getByRole('button', { name: 'Add', exact: true }).click();
    const menu = page.getByRole('menu', { name: 'Add to the site' });
    const [panelRight, menuLeft] = [await site.evaluate((el) => el.getBoundingClientRect().right), await menu.evaluate((el) => el.getBoundingClientRect().left)];
    expect(menuLeft - panelRight).toBeCloseTo(8, 0);
    expect(await menu.locator('[aria-disabled="true"]').evaluateAll((els) => els.map((el) => (el as HTMLElement).title))).toEqual([
      'Needs a terrain first',
      'Needs a terrain first',
      'Needs a terrain first',
      'Needs a terrain first',
      'Needs a terrain first',
    ]);
    await shot(page, 'site-tree-add-menu');
    await page.keyboard.press('Escape');
    await site.getByRole('button', { name: 'Import a terrain…' }).click();
    await page.locator('.coq-depot-cadre').waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.coq-depot-cadre').count()).toBe(0);
    await site.getByRole('button', { name: 'Site — hide' }).click();
    await page.getByText('This project has no terrain yet.').waitFor();
  }, 120_000);
});
