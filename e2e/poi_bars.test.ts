import BetterSqlite3 from 'better-sqlite3';
import { readFileSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildPoisModule, loadPoisModule } from './fixtures/poisModule';
import { artifactsDir } from './harness/browser';
import { withHost } from './harness/withHost';

// The point toolbar, the bar of chosen points and the point types dialog in the real project
// window: types set up from a preset list, three points typed and renamed with one Undo, a tag
// given to all of them, and no accessibility violations in what they open.

let files: Map<string, string>;
beforeAll(async () => {
  mkdirSync(artifactsDir, { recursive: true });
  files = await buildPoisModule();
}, 180_000);

const { host, openPage } = withHost();
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

function rows<T>(sql: string, ...params: unknown[]): T[] {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
  try {
    return db.prepare(sql).all(...params) as T[];
  } finally {
    db.close();
  }
}

// A 21 × 21 grid of soundings 20 m deep around (5, 43).
function xyzText(): string {
  let text = 'lon lat depth\n';
  for (let r = -10; r <= 10; r++) for (let k = -10; k <= 10; k++) text += `${5 + k * 0.0004} ${43 + r * 0.0004} 20\n`;
  return text;
}

/** 30 points with automatic names on one terrain, no types or only DEB; opened through its home card. */
async function openSeeded(name: string, withDebris = false): Promise<{ page: Page; projectId: string }> {
  const page = await openPage('main', host.urls.main);
  await page.setViewportSize({ width: 1400, height: 900 });
  await loadPoisModule(page, files);
  const projectId = await page.evaluate(
    async ([text, projectName, debris]) => {
      const s = (window as any).__pois;
      const project = await s.createProject(projectName, '');
      if (debris) await s.createPoiType(project.id, { code: 'DEB', label: 'Debris' });
      const req = {
        type: 'import', format: 'xyz', sourceFileName: 'reef.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const terrain = await s.importDataset(project.id, req, await s.runImportWorker(req).result);
      for (let i = 0; i < 30; i++) {
        await s.createPoi({ projectId: project.id, sourceDatasetId: terrain.id, latitude: 43 + i * 0.0001, longitude: 5, elevation: -20, origin: 'manual' });
      }
      return project.id as string;
    },
    [xyzText(), name, withDebris] as const,
  );
  await page.reload();
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();
  await page.locator('.visionneuse:not([data-ouverture])').waitFor({ timeout: 60_000 });
  return { page, projectId };
}

const site = (page: Page) => page.getByRole('complementary', { name: 'Site' });
const pointRow = (page: Page, name: string) => site(page).getByRole('treeitem', { name: new RegExp(`^${name}\\b`) }).first();

async function noAxeViolations(page: Page) {
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => {
    type Result = { violations: { id: string; nodes: { target: string[] }[] }[] };
    const axe = (window as unknown as { axe: { run(context: unknown): Promise<Result> } }).axe;
    const result = await axe.run({ include: [['.modal-backdrop'], ['.site-menu'], ['.poi-outils'], ['.poi-lot']] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  expect(violations).toEqual([]);
}

async function useTheme(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) await page.locator('.titlebar-theme').click();
  expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
}

async function shotInTheme(page: Page, name: string, theme: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await useTheme(page, theme);
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  await page.screenshot({ path: path.join(artifactsDir, `${name}-${theme}.png`) });
}

async function shotsInThemes(page: Page, name: string) {
  for (const theme of ['dark', 'light', 'gris']) await shotInTheme(page, name, theme);
}

describe('the point toolbar, bulk bar and types dialog', () => {
  it('sets the types up from a preset list, from the toolbar and from the point panel', async () => {
    const { page, projectId } = await openSeeded('Types from a list');
    await site(page).getByRole('button', { name: 'By day' }).click();
    await page.getByRole('menu', { name: 'Group and sort' }).getByRole('menuitem', { name: 'Point types…' }).click();
    const dialog = page.getByRole('dialog', { name: 'Point types' });
    await noAxeViolations(page);
    await dialog.getByRole('button', { name: /^Wreck site/ }).click();
    await dialog.getByText('Keys 1–9 set the type of the selected points.').waitFor();
    await expect.poll(() => dialog.locator('.poi-types-touche').allTextContents()).toEqual(['1', '2', '3', '4', '5', '6', '7', '8', '9']);
    await expect
      .poll(() => rows<{ code: string }>('SELECT code FROM poi_types WHERE project_id = ? ORDER BY sort_order', projectId).map((t) => t.code))
      .toEqual(['HUL', 'ANC', 'GUN', 'ART', 'DEB', 'SCR', 'SMP', 'PHO', 'DAT']);
    await noAxeViolations(page);
    await shotsInThemes(page, 'poi-types-dialog');
    await dialog.getByRole('button', { name: 'Close' }).click();

    await pointRow(page, 'POI 030').click();
    const panel = page.locator('.poi-panneau:not([hidden])');
    await panel.getByRole('button', { name: /^Type: / }).click();
    await page.getByRole('option', { name: 'Point types…' }).click();
    await dialog.getByRole('textbox', { name: 'Code of Hull' }).waitFor();
  }, 180_000);

  it('types three chosen points with their names and undoes both, then tags all three', async () => {
    const { page, projectId } = await openSeeded('Bulk typing', true);

    await pointRow(page, 'POI 030').click();
    await pointRow(page, 'POI 029').click({ modifiers: ['Control'] });
    await pointRow(page, 'POI 028').click({ modifiers: ['Control'] });
    const bar = page.getByRole('toolbar', { name: 'Selected points' });
    await bar.getByText('3 selected').waitFor();
    await bar.getByRole('button', { name: 'Type' }).click();
    await noAxeViolations(page);
    await page.screenshot({ path: path.join(artifactsDir, 'poi-bulk-type-menu.png') });
    await page.getByRole('menu', { name: 'Set the type' }).getByRole('menuitemcheckbox', { name: /DEB\s*Debris/ }).click();
    const names = () => rows<{ name: string }>("SELECT name FROM pois WHERE project_id = ? AND type_id IS NOT NULL ORDER BY name", projectId).map((p) => p.name);
    // The notice shows once both writes are done, for 6 s: what it undoes is read at once.
    await bar.getByRole('status').getByText('Set 3 points to Debris').waitFor();
    expect(names()).toEqual(['DEB-001', 'DEB-002', 'DEB-003']);
    expect(await site(page).getByRole('treeitem', { name: /^DEB-00[123]\b/ }).count()).toBe(3);
    await bar.getByRole('button', { name: 'Undo' }).click();
    await bar.getByRole('status').getByText('Undone · Set 3 points to Debris').waitFor();
    // The bar alone: a whole loaded window can take longer to shoot than the notice lasts.
    await bar.screenshot({ path: path.join(artifactsDir, 'poi-bulk-bar-notice-dark.png') });
    await expect.poll(names).toEqual([]);
    for (const name of ['POI 028', 'POI 029', 'POI 030']) await pointRow(page, name).waitFor();

    await useTheme(page, 'light');
    await bar.getByRole('button', { name: 'Tag' }).click();
    const field = page.getByRole('textbox', { name: 'Add a tag to the selected points' });
    await field.fill('Coral');
    await noAxeViolations(page);
    await page.screenshot({ path: path.join(artifactsDir, 'poi-bulk-tag-popover.png') });
    await field.press('Enter');
    await expect
      .poll(() => rows<{ name: string; tags: string }>("SELECT name, tags FROM pois WHERE project_id = ? AND tags <> '[]' ORDER BY name", projectId))
      .toEqual(['POI 028', 'POI 029', 'POI 030'].map((name) => ({ name, tags: '["Coral"]' })));
    await page.keyboard.press('Escape');
    await bar.getByRole('status').getByText('Tagged 3 points “Coral”').waitFor();
    await bar.screenshot({ path: path.join(artifactsDir, 'poi-bulk-bar-notice-light.png') });

    await site(page).getByRole('button', { name: 'Filter' }).click();
    await page.getByRole('menuitemcheckbox', { name: 'Coral' }).click();
    await page.keyboard.press('Escape');
    await site(page).getByRole('listitem').filter({ hasText: 'Tag: Coral' }).waitFor();
    await noAxeViolations(page);
    await shotsInThemes(page, 'poi-toolbar-chips');
  }, 180_000);
});
