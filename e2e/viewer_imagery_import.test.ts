import BetterSqlite3 from 'better-sqlite3';
import { existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildImageryModule, drapedColours, IMAGERY_PREFIX, loadImageryModule, seedTerrainProject } from './fixtures/imagerySeed';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// Imagery brought in through the project window: two GeoTIFFs from the palette's dialog, stored
// byte for byte with their previews, listed, tuned, kept on reopening and removed.

// A retry opens its own project, not the one the first try left.
let title = '';
const FIXTURES = new URL('../tests/fixtures/imagery/', import.meta.url).pathname;
const YELLOW = path.join(FIXTURES, 'yellow_rgb.tif');
const CYAN = path.join(FIXTURES, 'cyan_rgb.tif');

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
interface LayerRow {
  id: string;
  name: string;
  project_path: string;
  opacity: number;
  source_layer_id: string;
}
const layers = (project: string) => rows<LayerRow>('SELECT * FROM imagery_layers WHERE project_id = ? ORDER BY name', [project]);

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  return decodePng(await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) }));
}

async function openProject(page: Page) {
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: title }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
}

const siteRow = (page: Page, name: string) => page.locator('.site-ligne', { has: page.locator('.site-nom', { hasText: name }) });

describe('importing imagery in the project window', () => {
  it('imports two GeoTIFFs at once, keeps their opacity over a reopening, and removes a layer and a terrain with its imagery', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1400, height: 900 });
    await loadImageryModule(page, files);
    title = `Mosaic survey ${Date.now()}`;
    const seeded = await seedTerrainProject(page, title);
    await page.reload();
    await openProject(page);

    await page.locator('main.viewport').click({ position: { x: 600, y: 300 } });
    await page.keyboard.press('Control+k');
    const search = page.getByRole('textbox', { name: 'Search commands' });
    await search.fill('Import imagery');
    await search.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Import imagery' });
    await dialog.waitFor();
    await dialog.locator('input[type=file]').setInputFiles([YELLOW, CYAN]);
    await expect.poll(() => dialog.locator('.coq-fichier-meta').allTextContents(), { timeout: 20_000 }).toEqual(['64 × 48 px', '48 × 40 px']);
    await shot(page, 'imagery-import-review');
    await dialog.getByRole('button', { name: 'Import 2 files' }).click();
    await expect.poll(() => dialog.locator('.imagerie-bilan').textContent(), { timeout: 20_000 }).toBe('2 images are in the site.');
    await shot(page, 'imagery-import-done');
    await dialog.getByRole('button', { name: 'Done' }).click();

    const stored = layers(seeded.project);
    expect(stored.map((l) => [l.name, l.source_layer_id])).toEqual([['cyan_rgb', seeded.terrain], ['yellow_rgb', seeded.terrain]]);
    for (const [layer, file] of [[stored[0], CYAN], [stored[1], YELLOW]] as const) {
      expect(readFileSync(path.join(dataDir(), layer.project_path)).equals(readFileSync(file))).toBe(true);
    }
    // each preview decodes to the picture the GeoTIFF itself gives (the seed module again: the viewer is a new page)
    await page.evaluate(`import('${IMAGERY_PREFIX}imagery.js').then((module) => { window.__seed = module; })`);
    const previewsMatch = await page.evaluate(
      async ([pairs]) => {
        const codec = (window as any).__seed.createImageryCodec();
        const out: boolean[] = [];
        for (const [preview, tiff] of pairs) {
          const a = await codec.decodeImageryPreview(new Uint8Array(preview));
          const b = await codec.readGeoTiffImagery(new Uint8Array(tiff), 'x.tif');
          out.push(a.width === b.width && a.height === b.height && a.rgba.every((v: number, i: number) => v === b.rgba[i]));
        }
        codec.dispose();
        return out;
      },
      [
        stored.map((l, i) => [
          [...readFileSync(path.join(dataDir(), path.dirname(l.project_path), 'preview.webp'))],
          [...readFileSync(i === 0 ? CYAN : YELLOW)],
        ]),
      ] as const,
    );
    expect(previewsMatch).toEqual([true, true]);

    // both listed and both drawn over the seabed
    await expect.poll(() => siteRow(page, 'yellow_rgb').count()).toBe(1);
    expect(await siteRow(page, 'cyan_rgb').count()).toBe(1);
    let cyan = 0;
    await expect
      .poll(
        async () => {
          const image = await shot(page, 'imagery-import-drawn');
          let count = 0;
          for (let y = 0; y < image.height; y += 2)
            for (let x = 0; x < image.width; x += 2) {
              const [r, g, b] = image.pixel(x, y);
              if (g > r + 80 && b > r + 80) count += 1;
            }
          cyan = count;
          return Math.min(drapedColours(image).yellow, count);
        },
        { timeout: 30_000, interval: 500 },
      )
      .toBeGreaterThan(300);
    expect(cyan).toBeGreaterThan(300);

    // the opacity moved in the layer's properties is written and kept on reopening
    await siteRow(page, 'yellow_rgb').click();
    const slider = page.getByRole('slider', { name: 'Opacity' });
    await slider.waitFor();
    await shot(page, 'imagery-properties');
    await slider.fill('0.5');
    await expect.poll(() => layers(seeded.project).find((l) => l.name === 'yellow_rgb')!.opacity, { timeout: 5_000 }).toBe(0.5);
    await page.reload();
    await openProject(page);
    await siteRow(page, 'yellow_rgb').click();
    await expect.poll(() => page.getByRole('slider', { name: 'Opacity' }).inputValue()).toBe('0.5');

    // deleted from its properties, after the question: row and folder gone
    const yellow = layers(seeded.project).find((l) => l.name === 'yellow_rgb')!;
    await page.getByRole('button', { name: 'Delete imagery' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete imagery' }).click();
    await expect.poll(() => layers(seeded.project).map((l) => l.name)).toEqual(['cyan_rgb']);
    // The files go after the row, in a call of their own.
    await expect.poll(() => existsSync(path.join(dataDir(), path.dirname(yellow.project_path)))).toBe(false);
    await expect.poll(() => siteRow(page, 'yellow_rgb').count()).toBe(0);

    // the terrain carrying the other one goes with it, and a new thumbnail is saved
    const cyanLayer = layers(seeded.project)[0];
    const thumbnail = () => {
      const [row] = rows<{ thumbnail_path: string | null }>('SELECT thumbnail_path FROM projects WHERE id = ?', [seeded.project]);
      return row.thumbnail_path ? statSync(path.join(dataDir(), row.thumbnail_path)).mtimeMs : 0;
    };
    const before = thumbnail();
    await siteRow(page, 'seabed').click();
    await page.getByRole('button', { name: 'Delete terrain' }).click();
    const question = page.getByRole('dialog');
    expect(await question.textContent()).toContain('1 imagery layer');
    await question.getByRole('button', { name: 'Delete terrain' }).click();
    await expect.poll(() => rows('SELECT id FROM datasets WHERE project_id = ?', [seeded.project]).length, { timeout: 10_000 }).toBe(0);
    expect(layers(seeded.project)).toEqual([]);
    await expect.poll(() => existsSync(path.join(dataDir(), path.dirname(cyanLayer.project_path)))).toBe(false);
    await expect.poll(() => thumbnail(), { timeout: 10_000 }).toBeGreaterThan(before);
    await shot(page, 'imagery-terrain-deleted');
  });
});
