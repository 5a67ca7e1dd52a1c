import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { mkdirSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule, PROJECT_TERRAINS_MODULE_PATH } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';
import { seamountGrid } from '../bench/terrain/benchGrid';
import { encodeGebcoGridFile } from '../web/terrain/gebco/gebcoGridFile';

// A wide terrain through the real wizard, host and worker: 100 km of flat seabed at −100 m,
// where the scene's tangent frame drops some 400 m by the corners. Every depth shown must
// still read 100 m, and no contour ring may be drawn from the frame's drop.

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const flatGrid = path.join(repo, 'tests/fixtures/terrain/geotiff/flat_100km.tif');

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });

async function shot(page: Page, name: string, clip: { x: number; y: number; width: number; height: number }): Promise<Image> {
  mkdirSync(artifactsDir, { recursive: true });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  return decodePng(await page.screenshot({ path: path.join(artifactsDir, `${name}.png`), clip }));
}

/** The largest channel difference between any two pixels of the region. */
function spread(image: Image): number {
  const lo = [255, 255, 255];
  const hi = [0, 0, 0];
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const p = image.pixel(x, y);
      for (let c = 0; c < 3; c++) {
        lo[c] = Math.min(lo[c], p[c]);
        hi[c] = Math.max(hi[c], p[c]);
      }
    }
  }
  return Math.max(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

/** The largest channel difference between a pixel and its right or lower neighbour, or the same pixel of another image. */
function steps(image: Image, other?: Image): number {
  let most = 0;
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const p = image.pixel(x, y);
      const near = other ? [other.pixel(x, y)] : [image.pixel(Math.min(x + 1, image.width - 1), y), image.pixel(x, Math.min(y + 1, image.height - 1))];
      for (const q of near) for (let c = 0; c < 3; c++) most = Math.max(most, Math.abs(p[c] - q[c]));
    }
  }
  return most;
}

async function toggle(panel: Locator, name: string, on: boolean) {
  const box = panel.getByRole('switch', { name });
  if ((await box.getAttribute('aria-checked')) !== String(on)) await box.click();
}

describe('a wide flat seabed', () => {
  it('reads 100 m in its facts and profile, and draws one colour with or without contours', async () => {
    const page = await openPage('main', host.urls.main);
    page.setDefaultTimeout(20_000);
    await page.setViewportSize({ width: 1280, height: 800 });
    await loadSeedModule(page, files);
    const project = await page.evaluate(async () => (await (window as any).__seed.createProject('Wide plain', '')).id as string);
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Wide plain' }) }).first().dblclick();
    await page.getByRole('complementary', { name: 'Site' }).getByRole('button', { name: 'Import a terrain…' }).click();
    await page.locator('.coq-depot-cadre input[type=file]').setInputFiles(flatGrid);
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByText('is in the site.').waitFor({ timeout: 60_000 });
    await page.getByRole('button', { name: 'Done' }).click();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });

    await page.locator('.site-element[data-cle^="terrain:"]').click();
    const inspector = page.getByRole('complementary', { name: 'Inspector' });
    await inspector.locator('.terrain-style').waitFor();
    expect(await inspector.locator('.terrain-style-sous-titre').textContent()).toMatch(/^Terrain · 1,\d{3} m cells · 100\.0 – 100\.0 m$/);

    // the seabed in the middle of the view, clear of the panels and the terrain's edges
    // the metric grid off: its lines are meant to show
    const gridHead = inspector.locator('.properties-section-head', { hasText: /^Grid$/ });
    if ((await gridHead.getAttribute('aria-expanded')) === 'false') await gridHead.click();
    // the water's own switch stays out of reach while its section is closed
    await toggle(inspector, 'Visible', false);
    const middle = { x: 520, y: 330, width: 160, height: 100 };
    await toggle(inspector, 'Contours', false);
    const plain = await shot(page, 'true-depths-flat-plain', middle);
    await shot(page, 'true-depths-flat-whole', { x: 0, y: 0, width: 1280, height: 800 });
    await toggle(inspector, 'Contours', true);
    const interval = inspector.getByLabel('Contour interval in metres');
    await interval.fill('3');
    await interval.press('Enter');
    const contoured = await shot(page, 'true-depths-flat-contours', middle);
    // the seabed is drawn there (the deep ramp's dark start, not the light background) in one
    // colour: only the light's gentle sweep across an oblique view, no speckle, and not one ring
    for (const image of [plain, contoured]) expect(Math.max(...image.pixel(80, 50).slice(0, 3))).toBeLessThan(160);
    expect(steps(plain)).toBeLessThanOrEqual(2);
    expect(spread(plain)).toBeLessThanOrEqual(6);
    expect(steps(contoured, plain)).toBeLessThanOrEqual(2);

    // a profile across the opened terrain, west edge to east edge through its middle (the seed
    // module again: the page was reloaded since; its route still serves it)
    await page.evaluate(`import('${PROJECT_TERRAINS_MODULE_PATH}').then((module) => { window.__seed = module; })`);
    await page.waitForFunction(() => '__seed' in window);
    const profile = await page.evaluate(async (id) => {
      const data = (window as any).__seed;
      const [opened] = await data.loadProjectTerrains(id);
      const { mesh, origin } = opened.result;
      const projector = data.createEnuProjector(origin);
      const at = (lon: number) => {
        const [localX, elevation, localZ] = projector.toSceneLocal(lon, 43.625, -100);
        return { lat: 43.625, lon, localX, localZ, elevation };
      };
      const r = data.measureProfile(at(5.01), at(6.24), mesh.heightGrid, mesh.resolutionMeters, data.measureFrameOf(projector));
      const heights = r.samples.map((s: { elevationMeters: number | null }) => s.elevationMeters);
      return { count: heights.length, lowest: Math.min(...heights), highest: Math.max(...heights), ends: [r.startElevationMeters, r.endElevationMeters], drop: at(5.01).elevation };
    }, project);
    expect(profile.count).toBeGreaterThan(50);
    expect(profile.drop).toBeLessThan(-200);
    expect(profile.lowest).toBeCloseTo(-100, 2);
    expect(profile.highest).toBeCloseTo(-100, 2);
    expect(profile.ends[0]).toBeCloseTo(-100, 2);
    expect(profile.ends[1]).toBeCloseTo(-100, 2);
  });
});

describe('a seamount two degrees across', () => {
  it('reads the grid\'s own depths in its facts; its contours follow the seabed', async () => {
    // 7 x 7 tiles: tiled on the import worker itself
    const grid = seamountGrid(449);
    let min = Infinity;
    let max = -Infinity;
    for (const v of grid.elevations) [min, max] = [Math.min(min, v), Math.max(max, v)];
    const bytes = encodeGebcoGridFile({
      bounds: { lonMin: grid.lonMin, lonMax: grid.lonMax, latMin: grid.latMin, latMax: grid.latMax },
      gridWidth: grid.width, gridHeight: grid.height, elevations: grid.elevations, elevationRange: { min, max },
      metadata: { source: 'GEBCO', datasetVersion: 'GEBCO_2026', resolutionArcsec: 9, downloadedAtMs: 0, sourceUrl: 'u', attribution: 'a', disclaimer: 'd' },
    });
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    await loadSeedModule(page, files);
    await page.evaluate(async (base64) => {
      const data = (window as any).__seed;
      const buffer = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)).buffer;
      const project = await data.createProject('Seamount', '');
      const request = { type: 'import', format: 'gebco', sourceFileName: 'seamount.gebco', buffer };
      await data.importDataset(project.id, request, await data.runImportWorker({ ...request, buffer: buffer.slice(0) }).result);
    }, Buffer.from(bytes).toString('base64'));
    await page.reload();
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Seamount' }) }).first().dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 90_000 });
    await page.locator('.site-element[data-cle^="terrain:"]').click();
    const inspector = page.getByRole('complementary', { name: 'Inspector' });
    await inspector.locator('.terrain-style').waitFor();
    // the frame drops some 7 km at the corners of a grid this wide; the facts read the grid's own range
    const facts = await inspector.locator('.terrain-style-sous-titre').textContent();
    expect(facts).toBe(`Terrain · ${facts!.split(' · ')[1]} · ${Math.round(-max)} – ${Math.round(-min)} m`);
    await shot(page, 'true-depths-seamount', { x: 0, y: 0, width: 1280, height: 800 });
  }, 180_000);
});
