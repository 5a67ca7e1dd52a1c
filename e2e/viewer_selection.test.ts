import BetterSqlite3 from 'better-sqlite3';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { decodePng } from './harness/png';
import { withHost } from './harness/withHost';

// A seeded project opened through its home card: choosing the terrain, its look and name
// edited in the inspector, the stage bar, and the picture kept in the area the panels leave.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost();

const database = (readonly = true) => new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly });
function rows(sql: string, values: unknown[] = []): unknown[] {
  const db = database();
  try {
    return db.prepare(sql).all(...values);
  } finally {
    db.close();
  }
}

// 41 × 41 soundings, 0.0004° apart, deepening eastwards.
function xyzText(lon: number, lat: number, depth: number): string {
  let text = 'lon lat depth\n';
  for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth + k * 0.2}\n`;
  return text;
}

async function seed(page: Page): Promise<{ project: string; terrain: string }> {
  await loadSeedModule(page, files);
  return page.evaluate(async (text) => {
    const data = (window as any).__seed;
    const req = {
      type: 'import', format: 'xyz', sourceFileName: 'north.xyz', text, delimiter: 'space', hasHeader: true,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
    };
    const project = await data.createProject('Reef survey', '');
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

async function shot(page: Page, name: string, clip?: { x: number; y: number; width: number; height: number }) {
  mkdirSync(artifactsDir, { recursive: true });
  await settled(page);
  return decodePng(await page.screenshot({ path: path.join(artifactsDir, `${name}.png`), clip }));
}

async function useTheme(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) await page.locator('.titlebar-theme').click();
}

// The viewport's variables beside the inspector's box as the page lays it out.
const occlusion = (page: Page) =>
  page.evaluate(async () => {
    await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {})));
    const viewport = document.querySelector<HTMLElement>('.app-body > .viewport')!;
    const inspector = document.querySelector('.app-body > .inspecteur')!.getBoundingClientRect();
    const box = viewport.getBoundingClientRect();
    const covered = inspector.width > 0 ? Math.round(box.right - inspector.left) : 0;
    return {
      insp: viewport.style.getPropertyValue('--occ-insp'),
      d: viewport.style.getPropertyValue('--occ-d'),
      g: parseFloat(viewport.style.getPropertyValue('--occ-g')),
      covered: `${covered}px`,
      width: box.width,
      top: box.top,
    };
  });

// The terrain's horizontal centre on screen, from its coloured pixels (labels and panels are grey).
function terrainCentreX(image: ReturnType<typeof decodePng>, o: { top: number; g: number; d: string; width: number }): number {
  let min = Infinity;
  let max = -Infinity;
  for (let y = o.top + 120; y < image.height - 60; y += 2) {
    for (let x = o.g + 1; x < o.width - parseFloat(o.d) - 1; x += 1) {
      const [r, g, b] = image.pixel(x, y);
      if (Math.max(r, g, b) - Math.min(r, g, b) > 50) {
        min = Math.min(min, x);
        max = Math.max(max, x);
      }
    }
  }
  return (min + max) / 2;
}

describe('selection, inspector and stages in the project window', () => {
  it('opens the terrain in the inspector, edits it, switches stages and keeps the picture in the free area', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    const seeded = await seed(page);
    await page.reload();
    // newest first: a retried attempt seeds a second project of the same name
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Reef survey' }) }).first().dblclick();
    await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });

    // The project opens on Prepare, stored as its last stage, with the inspector closed.
    const lastStage = () => page.evaluate((id) => localStorage.getItem(`velmora.derniere-etape.${id}`), seeded.project);
    expect(await page.getAttribute('.etapes', 'data-pose')).toBe('preparer');
    expect([await lastStage(), await page.getAttribute('html', 'data-etape')]).toEqual(['preparer', 'preparer']);
    expect(await page.locator('.inspecteur').isHidden()).toBe(true);
    const viewport = page.locator('main.viewport');
    expect(await viewport.getAttribute('data-guide')).toBe('viewport');

    // Choosing the terrain in the site panel opens its properties.
    const row = page.locator(`.site-element[data-cle="terrain:${seeded.terrain}"]`);
    const rowName = () => row.locator('.site-nom').textContent();
    // The viewport's variables match the panel's box within two frames of it entering the
    // document, though the scene keeps its picture for the first of them.
    await page.evaluate(() => {
      const inspector = document.querySelector<HTMLElement>('.app-body > .inspecteur')!;
      const viewport = document.querySelector<HTMLElement>('.app-body > .viewport')!;
      (window as any).__occlusionFrames = new Promise<number>((done) => {
        const seen = new MutationObserver(() => {
          if (!inspector.querySelector('.terrain-style')) return;
          seen.disconnect();
          let frames = 0;
          const look = () => {
            // Layout boxes, as the glue reads them: the inspector's slide-in transform moves its painted box for a while.
            const covered = viewport.offsetLeft + viewport.offsetWidth - inspector.offsetLeft;
            if (inspector.offsetWidth > 0 && viewport.style.getPropertyValue('--occ-insp') === `${covered}px`) done(frames);
            else if (++frames > 10) done(frames);
            else requestAnimationFrame(look);
          };
          requestAnimationFrame(look);
        });
        seen.observe(inspector, { childList: true, subtree: true });
      });
    });
    await row.click();
    const inspector = page.getByRole('complementary', { name: 'Inspector' });
    await inspector.locator('.terrain-style').waitFor();
    expect(await page.evaluate(() => (window as any).__occlusionFrames)).toBeLessThanOrEqual(2);
    expect(await inspector.getByRole('button', { name: 'Rename north.xyz' }).count()).toBe(1);
    await expect.poll(() => occlusion(page).then((o) => [o.insp, o.d])).toEqual(await occlusion(page).then((o) => [o.covered, o.covered]));
    expect((await occlusion(page)).insp).toMatch(/^3[23]\dpx$/);

    // A palette change is drawn at once and stored 300 ms after.
    const middle = { x: 560, y: 400, width: 40, height: 40 };
    const before = await shot(page, 'viewer-selection-palette-before', middle);
    await inspector.getByRole('radio', { name: 'Viridis' }).click();
    const after = await shot(page, 'viewer-selection-palette-after', middle);
    expect(after.pixel(20, 20)).not.toEqual(before.pixel(20, 20));
    const style = () => (rows('SELECT style FROM datasets WHERE id = ?', [seeded.terrain]) as { style: string }[])[0].style;
    await expect.poll(() => JSON.parse(style()).elevationPalette, { timeout: 5_000 }).toBe('viridis');

    // A rename shows in the row and the inspector and is stored.
    const rename = async (name: string) => {
      await inspector.locator('.insp-titre-bouton').click();
      await inspector.getByRole('textbox', { name: 'Name' }).fill(name);
      await inspector.getByRole('textbox', { name: 'Name' }).press('Enter');
    };
    await rename('  North reef ');
    expect(await rowName()).toBe('North reef');
    const storedName = () => (rows('SELECT name FROM datasets WHERE id = ?', [seeded.terrain]) as { name: string }[])[0].name;
    await expect.poll(storedName).toBe('North reef');
    // A write the database refuses says so and keeps the new name on screen.
    const db = database(false);
    db.exec(`CREATE TRIGGER refuse_rename BEFORE UPDATE OF name ON datasets BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END`);
    db.close();
    await rename('Reef B');
    await expect.poll(() => page.getByRole('status').textContent()).toBe("Couldn't rename the terrain · disk I/O error");
    expect([await rowName(), storedName()]).toEqual(['Reef B', 'North reef']);

    // Fitted with the inspector open, the terrain sits in the middle of what the panels leave; closed, the picture follows.
    await row.dblclick();
    const open = await occlusion(page);
    for (const theme of ['light', 'gris', 'dark']) {
      await useTheme(page, theme);
      await shot(page, `viewer-selection-inspector-${theme}`);
    }
    const withInspector = terrainCentreX(await shot(page, 'viewer-selection-inspector'), open);
    expect(Math.abs(withInspector - (open.g + (open.width - parseFloat(open.d))) / 2)).toBeLessThan(24);

    await inspector.getByRole('button', { name: 'Close properties' }).click();
    await expect.poll(() => occlusion(page).then((o) => [o.insp, o.d])).toEqual(['0px', '0px']);
    const closed = await occlusion(page);
    for (const theme of ['light', 'gris', 'dark']) {
      await useTheme(page, theme);
      await shot(page, `viewer-selection-bare-${theme}`);
    }
    const without = terrainCentreX(await shot(page, 'viewer-selection-bare'), closed);
    expect(Math.abs(without - (closed.g + closed.width) / 2)).toBeLessThan(24);
    expect(without - withInspector).toBeGreaterThan(100);

    // The stage bar switches stage and stores it; Prepare brings the terrain's properties back.
    await page.locator('.etape[data-etape="rapport"]').click();
    expect([await page.getAttribute('.etapes', 'data-pose'), await lastStage(), await page.getAttribute('html', 'data-etape')]).toEqual(['rapport', 'rapport', 'rapport']);
    await page.locator('.etape[data-etape="preparer"]').click();
    await inspector.locator('.terrain-style').waitFor();
    expect(await lastStage()).toBe('preparer');
  }, 180_000);
});
