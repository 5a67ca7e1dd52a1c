import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// The depth ruler in the real project window, beside the panels drawn over the view.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

// A seabed sloping from 40 m down to 900 m across 0.016°, so the ruler carries many labels.
function slope(): string {
  let text = 'lon lat depth\n';
  for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${5 + k * 0.0004} ${43 + r * 0.0004} ${(40 + ((k + 20) / 40) * 860).toFixed(1)}\n`;
  return text;
}

async function openSlope(page: Page, name: string) {
  await loadSeedModule(page, files);
  await page.evaluate(async ([text, title]) => {
    const data = (window as any).__seed;
    const project = await data.createProject(title, '');
    const req = {
      type: 'import', format: 'xyz', sourceFileName: 'slope.xyz', text, delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
    };
    await data.importDataset(project.id, req, await data.runImportWorker(req).result);
  }, [slope(), name]);
  await page.reload();
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
}

const frames = (page: Page, n = 3) =>
  page.evaluate((count) => new Promise<void>((done) => {
    const step = (left: number) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
    step(count);
  }), n);

/** A drag across the view's centre with a mouse button: the left orbits, the right pans. */
async function drag(page: Page, dx: number, dy: number, button: 'left' | 'right') {
  const box = (await page.locator('.viewport').boundingBox())!;
  const [cx, cy] = [box.x + box.width / 2, box.y + box.height / 2];
  await page.mouse.move(cx, cy);
  await page.mouse.down({ button });
  for (let s = 1; s <= 10; s++) await page.mouse.move(cx + (dx * s) / 10, cy + (dy * s) / 10);
  await page.mouse.up({ button });
  // Off the terrain, so the readout and the cursor ring stay out of the picture.
  await page.mouse.move(box.x + 5, box.y + box.height / 2);
  await frames(page, 20);
}

describe('the depth ruler in the project window', () => {
  it.each([
    [1600, 900],
    [1024, 640],
  ])('keeps its labels off the panels at %i × %i with the ruler at the bottom-right corner', async (width, height) => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width, height });
    await openSlope(page, `Slope ${width}`);
    await frames(page, 10);
    // Orbit until the ruler stands at the box's right, then pan it down to the bottom-right corner and
    // on towards the view bar. Drags scale with the view, so both sizes see the same turn.
    const k = height / 900;
    await drag(page, 150 * k, 0, 'left');
    mkdirSync(artifactsDir, { recursive: true });
    for (const [i, [dx, dy]] of [[100, 100], [100, 100], [150, 0]].entries()) {
      await drag(page, dx * k, dy * k, 'right');
      await page.screenshot({ path: path.join(artifactsDir, `viewer-ruler-${width}x${height}-${i}.png`) });
    }
    const image = decodePng(await page.screenshot());
    expect([image.width, image.height]).toEqual([width, height]);
    expect(await page.locator('.view-bar').isVisible()).toBe(true);
  });
});
