import BetterSqlite3 from 'better-sqlite3';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// The viewport's bottom row through the real main page and host: the readout over a seabed
// of known depth, and the lighting popover, whose change is drawn and survives going back home.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

const DEPTH = 1234.6;

// A flat seabed 1234.6 m down: 41 × 41 soundings around 43° N, 5° E.
function flatSeabed(): string {
  let text = 'lon lat depth\n';
  for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${5 + k * 0.0004} ${43 + r * 0.0004} ${DEPTH}\n`;
  return text;
}

async function seed(page: Page): Promise<string> {
  await loadSeedModule(page, files);
  return page.evaluate(async (text) => {
    const data = (window as any).__seed;
    const project = await data.createProject('Deep plain', '');
    const req = {
      type: 'import', format: 'xyz', sourceFileName: 'plain.xyz', text, delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
    };
    await data.importDataset(project.id, req, await data.runImportWorker(req).result);
    return project.id as string;
  }, flatSeabed());
}

const storedLighting = (projectId: string): Record<string, unknown> | null => {
  const db = new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
  try {
    const row = db.prepare('SELECT lighting FROM projects WHERE id = ?').get(projectId) as { lighting: string | null };
    return row.lighting ? JSON.parse(row.lighting) : null;
  } finally {
    db.close();
  }
};

async function useTheme(page: Page, theme: string) {
  // A click without a press, so an open popover stays open.
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) await page.locator('.titlebar-theme').dispatchEvent('click');
  expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
}

const frames = (page: Page, n = 3) =>
  page.evaluate((count) => new Promise<void>((done) => {
    const step = (left: number) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
    step(count);
  }), n);

/** Mean brightness of the left third of the view, which no bottom-row overlay covers. */
async function leftBrightness(page: Page, name: string): Promise<number> {
  mkdirSync(artifactsDir, { recursive: true });
  const image = decodePng(await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) }));
  let sum = 0;
  let n = 0;
  for (let y = Math.floor(image.height * 0.3); y < image.height * 0.6; y += 4) {
    for (let x = Math.floor(image.width * 0.3); x < image.width * 0.45; x += 4) {
      const [r, g, b] = image.pixel(x, y);
      sum += r + g + b;
      n += 1;
    }
  }
  return sum / n / 3;
}

describe('the viewport bottom row', () => {
  it('reads the depth under the pointer, and stores a lighting change made just before going back', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 800, height: 500 });
    const projectId = await seed(page);
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Deep plain' }) }).dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });

    const readout = page.locator('.releve');
    expect(await readout.getAttribute('data-vide')).toBe('oui');
    const box = (await page.locator('.viewport').boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.move(box.x + box.width / 2 + 4, box.y + box.height / 2 + 2);
    await expect.poll(() => readout.getAttribute('data-vide'), { timeout: 10_000 }).toBe('non');
    expect(await readout.locator('.releve-mesure').textContent()).toBe('Seabed depth1,235m');
    const [lat, lon] = await readout.locator('.releve-ou span').allTextContents();
    // Somewhere on the seabed, which spans 0.008° either way of its centre.
    expect([lat, lon]).toEqual([expect.stringMatching(/^4[23]\.\d{5}° N$/), expect.stringMatching(/^[45]\.\d{5}° E$/)]);
    expect([Math.abs(parseFloat(lat) - 43) <= 0.008, Math.abs(parseFloat(lon) - 5) <= 0.008]).toEqual([true, true]);
    expect(await readout.evaluate((el) => getComputedStyle(el).pointerEvents)).toBe('none');
    await page.screenshot({ path: path.join(artifactsDir, 'viewer-layout-readout.png') });

    // Off the terrain, into the empty sky above it, the readout hides.
    await page.mouse.move(box.x + box.width / 2, box.y + 60);
    await page.mouse.move(box.x + 8, box.y + 60);
    await expect.poll(() => readout.getAttribute('data-vide'), { timeout: 10_000 }).toBe('oui');

    await frames(page);
    const before = await leftBrightness(page, 'viewer-layout-before-lighting');
    const lightingButton = page.getByRole('button', { name: 'Lighting' });
    await lightingButton.click();
    const dialog = page.getByRole('dialog', { name: 'Lighting' });
    await dialog.waitFor();
    for (const theme of ['light', 'gris', 'dark']) {
      await useTheme(page, theme);
      await frames(page, 2);
      await page.screenshot({ path: path.join(artifactsDir, `viewer-layout-dock-${theme}.png`) });
    }
    await dialog.getByRole('slider', { name: 'Ambient' }).fill('0');
    await dialog.getByRole('radio', { name: 'Follows camera' }).click();
    await dialog.getByRole('slider', { name: 'Intensity' }).fill('0.5');
    await page.mouse.move(box.x + 8, box.y + box.height - 8);
    await page.keyboard.press('Escape');
    await frames(page);
    const after = await leftBrightness(page, 'viewer-layout-after-lighting');
    expect(after).toBeLessThan(before * 0.7);

    // A last change, then Back at once: the leave flushes what the 300 ms delay still held.
    await lightingButton.click();
    const elapsed = await page.evaluate(() => {
      const slider = document.querySelector<HTMLInputElement>('.surgissant input[aria-label="Intensity"]')!;
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
      const start = performance.now();
      setValue.call(slider, '1.7');
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      document.querySelector<HTMLButtonElement>('.titlebar-back')!.click();
      return performance.now() - start;
    });
    expect(elapsed).toBeLessThan(300);
    await page.locator('.home-carte-nom', { hasText: 'Deep plain' }).waitFor();
    expect(storedLighting(projectId)).toMatchObject({ ambientIntensity: 0, lightMode: 'headlight', headlightIntensity: 1.7 });
  });
});
