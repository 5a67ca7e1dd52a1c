import BetterSqlite3 from 'better-sqlite3';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// Opening projects through the real main page and host: the home card, the terrains
// rebuilt into the scene, a damaged terrain named and removed, an empty project given
// its first terrain, and the way back home.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

interface Seeded {
  reefs: string;
  empty: string;
  broken: { id: string; source_path: string };
  hidden: string;
}

// A 41 × 41 grid of soundings around a centre, 0.0004° apart.
function xyzText(lon: number, lat: number, depth: number, half = 20): string {
  let text = 'lon lat depth\n';
  for (let r = -half; r <= half; r++) for (let k = -half; k <= half; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth + k * 0.05}\n`;
  return text;
}

async function seed(page: Page): Promise<Seeded> {
  await loadSeedModule(page, files);
  const texts = [xyzText(5, 43, 20), xyzText(5.03, 43.02, 30, 5), xyzText(5.06, 43.0, 25, 5)];
  return page.evaluate(async (sources) => {
    const data = (window as any).__seed;
    const request = (name: string, text: string) => ({
      type: 'import', format: 'xyz', sourceFileName: name, text, delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
    });
    const reefs = await data.createProject('Two reefs', '');
    const rows = [];
    for (const [name, text] of [['north.xyz', sources[0]], ['south.xyz', sources[1]], ['broken.xyz', sources[2]]]) {
      const frameOrigin = await data.getProjectFrameOrigin(reefs.id);
      const req = { ...request(name, text), ...(frameOrigin ? { frameOrigin } : {}) };
      rows.push(await data.importDataset(reefs.id, req, await data.runImportWorker(req).result));
    }
    await data.setDatasetVisible(rows[1].id, false);
    await data.dbInsertMeasurement({
      id: crypto.randomUUID(), project_id: reefs.id, type: 'distance', name: null, layer_id: rows[2].id, visible: 1,
      points: JSON.stringify([{ lat: 43, lon: 5.06, elevation: -25, localX: 0, localZ: 0 }, { lat: 43, lon: 5.061, elevation: -25, localX: 80, localZ: 0 }]),
      result: JSON.stringify({ horizontalMeters: 80, distance3dMeters: 80, depthDifferenceMeters: 0, deeperPoint: null, bearingDegrees: 90 }),
    });
    const empty = await data.createProject('Empty bay', '');
    return { reefs: reefs.id, empty: empty.id, broken: rows[2], hidden: rows[1].id };
  }, texts);
}

// Read beside the host, as the database stands on disk.
const rows = async (_page: Page, sql: string, values: unknown[] = []): Promise<unknown[]> => {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
  try {
    return db.prepare(sql.replace(/\$\d+/g, '?')).all(...values);
  } finally {
    db.close();
  }
};

async function openCard(page: Page, name: string) {
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).dblclick();
}

const firstTerrainFrame = (page: Page) =>
  page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });

async function shot(page: Page, name: string): Promise<Buffer> {
  mkdirSync(artifactsDir, { recursive: true });
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  return page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

async function useTheme(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) await page.locator('.titlebar-theme').click();
  expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
}

describe('opening a project in the main window', () => {
  let seeded: Seeded;

  it('rebuilds the terrains, names the damaged one, removes it, and goes back home', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 800, height: 500 });
    seeded = await seed(page);
    // Cut the third terrain's source mid-line, as a copy interrupted on the way would.
    const source = path.join(appData(), seeded.broken.source_path);
    writeFileSync(source, readFileSync(source, 'utf8').slice(0, 80));
    await page.reload();

    await openCard(page, 'Two reefs');
    await page.locator('.viewport-overlay-ouverture').waitFor();
    await firstTerrainFrame(page);
    expect(await page.title()).toBe('Two reefs - Velmora 3');
    // Reduced motion takes the dock's sinking away, not what centres it.
    const dockCentre = () => page.locator('.dock').evaluate((el) => Math.round(el.getBoundingClientRect().left + el.getBoundingClientRect().width / 2));
    const centred = await dockCentre();
    await page.emulateMedia({ reducedMotion: 'reduce' });
    expect(await dockCentre()).toBe(centred);
    await page.emulateMedia({ reducedMotion: null });
    const alert = page.locator('.visionneuse-alerte');
    await expect.poll(() => alert.textContent()).toMatch(/^Couldn't load the terrain broken\.xyz · .+Remove$/);
    expect(await page.locator('.viewport-overlay-ouverture').count()).toBe(0);
    // A scene missing a terrain keeps the project without a new thumbnail.
    expect(await rows(page, 'SELECT thumbnail_path FROM projects WHERE id = $1', [seeded.reefs])).toEqual([{ thumbnail_path: null }]);
    expect(await rows(page, 'SELECT visible FROM datasets WHERE id = $1', [seeded.hidden])).toEqual([{ visible: 0 }]);

    // The scene's background follows each theme (the grey theme keeps a dark 3D view).
    const background: Record<string, [number, number, number]> = { dark: [0x0b, 0x0d, 0x11], light: [0xf6, 0xf6, 0xf8], gris: [0x14, 0x17, 0x1c] };
    for (const theme of ['light', 'gris', 'dark']) {
      await useTheme(page, theme);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const image = decodePng(await shot(page, `project-viewer-${theme}`));
      const [r, g, b] = image.pixel(image.width - 12, image.height - 12);
      const far = Math.max(...[r, g, b].map((v, i) => Math.abs(v - background[theme][i])));
      expect({ theme, far: far <= 6 }).toEqual({ theme, far: true });
    }
    await useTheme(page, 'dark');

    await alert.getByRole('button', { name: 'Remove' }).click();
    const question = page.getByRole('dialog', { name: 'Delete "broken.xyz"?' });
    expect(await question.textContent()).toContain('The terrain is removed from the project, with its 1 measurement.');
    await question.getByRole('button', { name: 'Delete terrain' }).click();
    // Software rendering keeps the page's loop busy: every statement waits its turn.
    await expect.poll(() => alert.count(), { timeout: 20_000 }).toBe(0);
    expect(await rows(page, 'SELECT id FROM datasets WHERE id = $1', [seeded.broken.id])).toEqual([]);
    expect(await rows(page, 'SELECT id FROM measurements WHERE layer_id = $1', [seeded.broken.id])).toEqual([]);
    expect(existsSync(path.dirname(source))).toBe(false);
    // With every terrain drawn again, the project gets its thumbnail.
    await expect
      .poll(async () => ((await rows(page, 'SELECT thumbnail_path FROM projects WHERE id = $1', [seeded.reefs])) as { thumbnail_path: string | null }[])[0].thumbnail_path, { timeout: 20_000 })
      .toMatch(/thumbnail\.png$/);
    const [{ thumbnail_path }] = (await rows(page, 'SELECT thumbnail_path FROM projects WHERE id = $1', [seeded.reefs])) as { thumbnail_path: string }[];
    expect(readFileSync(path.join(appData(), thumbnail_path)).subarray(1, 4).toString()).toBe('PNG');

    await page.locator('.titlebar-back').click();
    await page.locator('.home-carte-nom', { hasText: 'Two reefs' }).waitFor();
    expect(await page.title()).toBe('Velmora 3');
  });

  it('gives an empty project its first terrain; a close during its save asks first, Stay keeps the window, and with nothing at stake it closes at once', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 800, height: 500 });
    await openPage('video', host.urls.video); // keeps the program running after the main window
    const control = (name: string, method = 'GET') => {
      const main = new URL(host.urls.main);
      const address = new URL(`/__velmora/test-control/${name}`, main.origin);
      address.searchParams.set('token', main.searchParams.get('token')!);
      address.searchParams.set('label', 'main');
      return fetch(address, { method });
    };
    await openCard(page, 'Empty bay');
    // The site panel opens on its own invitation; the viewport's hint shows once it is folded.
    const site = page.getByRole('complementary', { name: 'Site' });
    await site.getByText('Start with a terrain').waitFor();
    expect(await page.getByText('This project has no terrain yet.').count()).toBe(0);
    await site.getByRole('button', { name: 'Site — hide' }).click();
    await page.getByText('This project has no terrain yet.').waitFor();
    await page.getByRole('button', { name: 'Site (0) — show' }).click();
    await site.getByRole('button', { name: 'Import a terrain…' }).click();
    const file = path.join(host.home, 'bay.xyz');
    writeFileSync(file, xyzText(-4.2, 48.3, 15));
    await page.locator('.coq-depot-cadre input[type=file]').setInputFiles(file);

    // A writer beside the host holds the file's write lock, so the import's rows wait while reads go on.
    const writer = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'));
    try {
      writer.exec('BEGIN IMMEDIATE');
      await page.getByRole('button', { name: 'Import', exact: true }).click();
      await page.getByText('Adding it to the site').waitFor({ timeout: 60_000 });
      expect(await (await control('close', 'POST')).json()).toEqual({ closed: false });
      const question = page.getByRole('dialog', { name: 'An import is still being saved' });
      await question.waitFor();
      writer.exec('ROLLBACK');
      await question.getByRole('button', { name: 'Stay' }).click();
      expect((await control('window')).status).toBe(200);
    } finally {
      if (writer.inTransaction) writer.exec('ROLLBACK');
      writer.close();
    }

    await page.getByText('is in the site.').waitFor({ timeout: 60_000 });
    await page.getByRole('button', { name: 'Done' }).click();
    await firstTerrainFrame(page);
    expect(await page.getByText('This project has no terrain yet.').count()).toBe(0);
    await shot(page, 'project-viewer-first-terrain');

    expect(await (await control('close', 'POST')).json()).toEqual({ closed: false });
    await expect.poll(async () => (await control('window')).status, { timeout: 10_000 }).toBe(404);
  });
});
