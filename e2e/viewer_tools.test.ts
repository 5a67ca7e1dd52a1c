import BetterSqlite3 from 'better-sqlite3';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';

// A seeded project opened through its home card: measuring with real clicks on the drawn
// terrain, the draft keys, the palette, the shortcut sheet and the held height ruler.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost();

function rows(sql: string, values: unknown[] = []): unknown[] {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
  try {
    return db.prepare(sql).all(...values);
  } finally {
    db.close();
  }
}

// 41 × 41 soundings, 0.0004° apart, deepening eastwards.
function xyzText(lon: number, lat: number, depth: number): string {
  let text = 'lon lat depth\n';
  for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth + k * 0.2 + Math.abs(r) * 0.3}\n`;
  return text;
}

async function seed(page: Page): Promise<{ project: string; terrain: string }> {
  await loadSeedModule(page, files);
  return page.evaluate(async (text) => {
    const data = (window as any).__seed;
    const req = {
      type: 'import', format: 'xyz', sourceFileName: 'ridge.xyz', text, delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
    };
    const project = await data.createProject('Ridge survey', '');
    const row = await data.importDataset(project.id, req, await data.runImportWorker(req).result);
    return { project: project.id, terrain: row.id };
  }, xyzText(5, 43, 20));
}

const settled = (page: Page) =>
  page.evaluate(() =>
    Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))).then(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    ),
  );

type Clip = { x: number; y: number; width: number; height: number };
async function shot(page: Page, name: string, clip?: Clip): Promise<Image> {
  mkdirSync(artifactsDir, { recursive: true });
  await settled(page);
  return decodePng(await page.screenshot({ path: path.join(artifactsDir, `${name}.png`), clip }));
}

function changedPixels(a: Image, b: Image): number {
  let n = 0;
  for (let y = 0; y < a.height; y += 1) {
    for (let x = 0; x < a.width; x += 1) {
      const p = a.pixel(x, y);
      const q = b.pixel(x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 30) n += 1;
    }
  }
  return n;
}

async function useTheme(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) await page.locator('.titlebar-theme').click();
}

describe('tools, keys and commands in the project window', () => {
  it('measures with real clicks, edits a draft by keys, runs palette commands and holds the height ruler', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    const seeded = await seed(page);
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Ridge survey' }) }).first().dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
    const measurements = () => rows('SELECT type, points FROM measurements WHERE project_id = ? ORDER BY created_at', [seeded.project]) as { type: string; points: string }[];
    const hint = page.locator('.consigne-texte');
    const canvas = page.locator('main.viewport canvas').first();

    // M arms the distance tool: the dock button pressed, the hint, the Measure panel.
    await page.mouse.move(500, 420);
    await page.keyboard.press('m');
    await expect.poll(() => hint.textContent()).toBe('Distance · Click where it starts on the terrain');
    expect(await page.getByRole('button', { name: 'Measure', exact: true }).first().getAttribute('aria-pressed')).toBe('true');
    await page.getByRole('region', { name: 'Measure' }).waitFor();
    await shot(page, 'viewer-tools-hint');

    const area: Clip = { x: 380, y: 300, width: 360, height: 240 };
    const bare = await shot(page, 'viewer-tools-bare', area);
    await page.mouse.click(460, 420);
    await expect.poll(() => hint.textContent()).toBe('Distance · Click where it ends');
    for (const theme of ['light', 'gris', 'dark']) {
      await useTheme(page, theme);
      await shot(page, `viewer-tools-draft-${theme}`);
    }
    await page.mouse.click(640, 380);
    await expect.poll(() => measurements().length, { timeout: 10_000 }).toBe(1);
    expect(measurements()[0].type).toBe('distance');
    expect(JSON.parse(measurements()[0].points)).toHaveLength(2);
    // The line and its label are drawn, selected, beside the panel that names it.
    await page.locator('.mesure-titre', { hasText: 'Distance 1' }).waitFor();
    expect(changedPixels(bare, await shot(page, 'viewer-tools-distance', area))).toBeGreaterThan(200);
    for (const theme of ['light', 'gris', 'dark']) {
      await useTheme(page, theme);
      await shot(page, `viewer-tools-distance-${theme}`);
    }

    // A path: Backspace takes the last point off, Escape drops the draft, a second Escape disarms.
    await page.getByRole('radio', { name: 'Path' }).click();
    await canvas.hover({ position: { x: 760, y: 220 } });
    await page.mouse.click(480, 460);
    await page.mouse.click(560, 470);
    await expect.poll(() => hint.textContent()).toBe('Path · 2 points · Enter to finish');
    await page.keyboard.press('Backspace');
    await expect.poll(() => hint.textContent()).toBe('Path · 1 point · Enter to finish');
    await page.keyboard.press('Escape');
    await expect.poll(() => hint.textContent()).toBe('Path · Click the terrain to start the path');
    await page.keyboard.press('Escape');
    await expect.poll(() => hint.count()).toBe(0);
    expect(measurements()).toHaveLength(1);

    // A path finished by a double click.
    await page.getByRole('radio', { name: 'Path' }).click();
    await page.mouse.click(480, 460);
    await page.mouse.click(560, 470);
    await page.mouse.dblclick(620, 430);
    await expect.poll(() => measurements().length, { timeout: 10_000 }).toBe(2);
    expect(measurements()[1].type).toBe('path');
    expect(JSON.parse(measurements()[1].points).length).toBeGreaterThanOrEqual(3);
    await page.keyboard.press('Escape');

    // Ctrl+K, "exag 10", Enter: the terrain drawn taller and its style stored 300 ms later.
    const view: Clip = { x: 200, y: 150, width: 700, height: 500 };
    const flat = await shot(page, 'viewer-tools-exaggeration-1', view);
    await page.keyboard.press('Control+k');
    const search = page.getByRole('textbox', { name: 'Search commands' });
    await search.waitFor();
    await shot(page, 'viewer-tools-palette');
    await search.fill('exag 10');
    expect(await page.locator('.palette-ligne').allTextContents()).toEqual(['Vertical exaggeration 10×']);
    await search.press('Enter');
    await expect.poll(() => search.count()).toBe(0);
    const style = () => JSON.parse((rows('SELECT style FROM datasets WHERE id = ?', [seeded.terrain]) as { style: string }[])[0].style ?? '{}');
    await expect.poll(() => style().verticalExaggeration, { timeout: 5_000 }).toBe(10);
    expect(changedPixels(flat, await shot(page, 'viewer-tools-exaggeration-10', view))).toBeGreaterThan(2000);

    // Next palette, with its notice.
    await page.keyboard.press('Control+k');
    await search.fill('next palette');
    await search.press('Enter');
    await expect.poll(() => page.locator('.cockpit-annonce').textContent()).toBe('Palette · Classic (blue-green-yellow-red)');
    await expect.poll(() => style().elevationPalette, { timeout: 5_000 }).toBe('classic');

    // "?" opens the sheet and closes it.
    await page.keyboard.press('?');
    await page.getByRole('dialog', { name: 'Keyboard shortcuts' }).waitFor();
    await page.keyboard.press('?');
    await expect.poll(() => page.getByRole('dialog', { name: 'Keyboard shortcuts' }).count()).toBe(0);

    // S held over the terrain shows the height ruler; the window losing focus takes it away.
    await page.mouse.move(560, 420);
    const withoutRuler = await shot(page, 'viewer-tools-ruler-off', view);
    await page.keyboard.down('s');
    const withRuler = await shot(page, 'viewer-tools-ruler-on', view);
    expect(changedPixels(withoutRuler, withRuler)).toBeGreaterThan(100);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    expect(changedPixels(withoutRuler, await shot(page, 'viewer-tools-ruler-released', view))).toBeLessThan(50);
    await page.keyboard.up('s');
  }, 240_000);
});
