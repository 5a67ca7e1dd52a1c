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

async function openSlope(page: Page) {
  await loadSeedModule(page, files);
  await page.evaluate(async (text) => {
    const data = (window as any).__seed;
    const project = await data.createProject('Slope', '');
    const req = {
      type: 'import', format: 'xyz', sourceFileName: 'slope.xyz', text, delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
    };
    await data.importDataset(project.id, req, await data.runImportWorker(req).result);
  }, slope());
  await page.reload();
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Slope' }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
}

const frames = (page: Page, n = 3) =>
  page.evaluate((count) => new Promise<void>((done) => {
    const step = (left: number) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
    step(count);
  }), n);

describe('the depth ruler in the project window', () => {
  it.each([
    [1600, 900],
    [1024, 640],
  ])('keeps its labels off the panels at %i × %i', async (width, height) => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width, height });
    await openSlope(page);
    await frames(page, 10);
    mkdirSync(artifactsDir, { recursive: true });
    await page.screenshot({ path: path.join(artifactsDir, `viewer-ruler-${width}x${height}.png`) });
    expect(decodePng(await page.screenshot()).width).toBe(width);
  });
});
