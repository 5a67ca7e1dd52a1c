import BetterSqlite3 from 'better-sqlite3';
import { existsSync, mkdirSync, readdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildImageryModule, loadImageryModule, seedTerrainProject } from './fixtures/imagerySeed';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// Shapefiles brought in through the project window: two sets from the palette's dialog, their parts
// stored, drawn over the seabed, hovered for their attributes, recoloured, kept without their
// source files on reopening, and removed with and without their terrain.

let title = '';
const FIXTURES = new URL('../tests/fixtures/shapefile/', import.meta.url).pathname;
const ROADS = ['roads.shp', 'roads.dbf', 'roads.prj', 'roads.cpg', 'lakes.shp'].map((f) => path.join(FIXTURES, f));

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildImageryModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

const dataDir = () => path.join(host.home, '.local/share/com.velmora3.app');
function rows<T>(sql: string, values: unknown[] = []): T[] {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
  try {
    return db.prepare(sql).all(...values) as T[];
  } finally {
    db.close();
  }
}
interface VectorRow {
  id: string;
  name: string;
  project_path: string;
  color: string;
  geometry_type: string;
  source_layer_id: string;
}
const vectors = (project: string) => rows<VectorRow>('SELECT * FROM vector_layers WHERE project_id = ? ORDER BY name', [project]);

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  return decodePng(await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) }));
}

type Image = Awaited<ReturnType<typeof shot>>;
/** Pixels of the view in a colour family: the default amber, or the blue it is changed to. */
function pixelsOf(image: Image, family: 'amber' | 'blue'): [number, number][] {
  const found: [number, number][] = [];
  for (let y = 40; y < image.height - 40; y += 1)
    for (let x = 300; x < image.width - 360; x += 1) {
      const [r, g, b] = image.pixel(x, y);
      if (family === 'amber' ? r > 200 && g > 150 && b < 100 : b > 200 && r < 90 && g > 110 && g < 170) found.push([x, y]);
    }
  return found;
}

async function openProject(page: Page) {
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: title }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
}

const siteRow = (page: Page, name: string) => page.locator('.site-ligne', { has: page.locator('.site-nom', { hasText: name }) });

describe('shapefiles in the project window', () => {
  it('imports two sets, draws and hovers them, keeps a colour without the source files, and removes them', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1400, height: 900 });
    await loadImageryModule(page, files);
    title = `Cable survey ${Date.now()}`;
    const seeded = await seedTerrainProject(page, title);
    await page.reload();
    await openProject(page);

    await page.locator('main.viewport').click({ position: { x: 600, y: 300 } });
    await page.keyboard.press('Control+k');
    const search = page.getByRole('textbox', { name: 'Search commands' });
    await search.fill('Import a shapefile');
    await search.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Import shapefile' });
    await dialog.waitFor();
    await dialog.locator('input[type=file]').setInputFiles(ROADS);
    await expect
      .poll(() => dialog.locator('.coq-fichier-meta').allTextContents(), { timeout: 20_000 })
      .toEqual(['Lines · 2 features', 'Polygons · 1 feature · no .prj (assumed WGS84) · no attributes']);
    await shot(page, 'shapefile-import-review');
    await dialog.getByRole('button', { name: 'Import 2 shapefiles' }).click();
    await expect.poll(() => dialog.locator('.imagerie-bilan').textContent(), { timeout: 20_000 }).toBe('2 shapefiles are in the site.');
    await dialog.getByRole('button', { name: 'Done' }).click();

    const stored = vectors(seeded.project);
    expect(stored.map((l) => [l.name, l.geometry_type, l.source_layer_id, l.color])).toEqual([
      ['lakes', 'polygon', seeded.terrain, '#e8b83c'],
      ['roads', 'polyline', seeded.terrain, '#e8b83c'],
    ]);
    const folder = (l: VectorRow) => path.join(dataDir(), path.dirname(l.project_path));
    expect(readdirSync(folder(stored[1])).sort()).toEqual(['source.cpg', 'source.dbf', 'source.prj', 'source.shp']);
    expect(readdirSync(folder(stored[0]))).toEqual(['source.shp']);
    await expect.poll(() => siteRow(page, 'roads').textContent()).toContain('2 lines');

    // the lakes' outline off, so every amber pixel left is a road
    await siteRow(page, 'lakes').locator('.site-oeil').click();
    let amber: [number, number][] = [];
    await expect
      .poll(async () => (amber = pixelsOf(await shot(page, 'shapefile-roads-drawn'), 'amber')).length, { timeout: 30_000, interval: 500 })
      .toBeGreaterThan(40);

    // the real mouse over a road shows its record; moved off it, the box goes
    const tooltip = page.locator('.vector-infobulle');
    const [x, y] = amber[Math.floor(amber.length / 2)];
    await page.mouse.move(x - 30, y - 30);
    await page.mouse.move(x, y, { steps: 5 });
    await expect.poll(() => tooltip.textContent(), { timeout: 10_000 }).toMatch(/^roads.*name(Quay road|Harbour link)lanes/);
    await shot(page, 'shapefile-hover');
    await page.mouse.move(40, 860, { steps: 5 });
    await expect.poll(() => tooltip.count(), { timeout: 10_000 }).toBe(0);

    // a colour is drawn at once and saved
    await siteRow(page, 'roads').click();
    await page.locator('.vecteur-proprietes input[type=color]').fill('#1e8cff');
    await expect.poll(() => vectors(seeded.project).find((l) => l.name === 'roads')!.color).toBe('#1e8cff');
    await expect.poll(async () => pixelsOf(await shot(page, 'shapefile-recoloured'), 'blue').length, { timeout: 20_000 }).toBeGreaterThan(40);

    // without its source files the reopened project still draws the stored features
    for (const l of stored) for (const f of readdirSync(folder(l))) rmSync(path.join(folder(l), f));
    await page.reload();
    await openProject(page);
    await expect.poll(async () => pixelsOf(await shot(page, 'shapefile-reopened'), 'blue').length, { timeout: 30_000 }).toBeGreaterThan(40);

    // deleted from its properties, after the question
    await siteRow(page, 'roads').click();
    await page.getByRole('button', { name: 'Delete shapefile' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete shapefile' }).click();
    await expect.poll(() => vectors(seeded.project).map((l) => l.name)).toEqual(['lakes']);
    await expect.poll(() => existsSync(folder(stored[1]))).toBe(false);
    await expect.poll(() => siteRow(page, 'roads').count()).toBe(0);

    // the terrain under the lakes takes them along
    await siteRow(page, 'seabed').click();
    await page.getByRole('button', { name: 'Delete terrain' }).click();
    const question = page.getByRole('dialog');
    expect(await question.textContent()).toContain('1 shapefile');
    await question.getByRole('button', { name: 'Delete terrain' }).click();
    await expect.poll(() => rows('SELECT id FROM datasets WHERE project_id = ?', [seeded.project]).length, { timeout: 10_000 }).toBe(0);
    expect(vectors(seeded.project)).toEqual([]);
    await expect.poll(() => existsSync(folder(stored[0]))).toBe(false);
    await expect.poll(() => siteRow(page, 'lakes').count()).toBe(0);
  });
});
