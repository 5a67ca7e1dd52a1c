import type { Locator, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule } from './fixtures/projectTerrainsModule';
import { openSiteProject, siteDatabase, type SiteProject } from './fixtures/siteProject';
import { themeShots } from './harness/themeShots';
import { withHost } from './harness/withHost';

// Rows of the site list dragged with the mouse through the real host: what the pill says,
// what reaches the database, and what a cancel leaves alone.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);

const { host, openPage } = withHost();

const { rows, filed } = siteDatabase(() => host.home);

interface Seeded extends SiteProject {
  survey: string;
  wrecks: string;
  anchors: string;
}

// The south terrain filed in "Survey", three unfiled measurements, "Wrecks" and "Anchors" empty.
async function open(page: Page, name: string): Promise<Seeded> {
  const s = await openSiteProject(page, files, name, { folders: ['Wrecks', 'Survey', 'Anchors'], filedIn: 'Survey', filed: ['south'] });
  return { ...s, survey: s.folders.Survey, wrecks: s.folders.Wrecks, anchors: s.folders.Anchors };
}

const order = (project: string) => (rows('SELECT name FROM site_folders WHERE project_id = ? AND parent_id IS NULL ORDER BY sort_order', project) as { name: string }[]).map((r) => r.name);
const row = (page: Page, key: string) => page.locator(`.site-lignes [data-cle="${key}"]`);
const pill = (page: Page) => page.locator('.site-pastille');
const live = (page: Page) => page.locator('.site-annonce');

async function centre(el: Locator, fraction = 0.5) {
  const box = (await el.boundingBox())!;
  return { x: box.x + 60, y: box.y + box.height * fraction };
}
/** Presses on a row and moves past the start threshold in small steps. */
async function pick(page: Page, el: Locator) {
  const at = await centre(el);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.x, at.y + 6, { steps: 3 });
}
async function over(page: Page, el: Locator, fraction = 0.5) {
  const at = await centre(el, fraction);
  await page.mouse.move(at.x, at.y, { steps: 8 });
}

async function expandFamily(page: Page, family: string) {
  const header = row(page, `famille:${family}`);
  if ((await header.getAttribute('aria-expanded')) !== 'true') await header.locator('.site-chevron').first().click();
  await expect.poll(() => header.getAttribute('aria-expanded')).toBe('true');
}

describe('dragging in the site list through the real host', () => {
  it('files chosen and unchosen items by dragging, refuses the wrong family, cancels, and undoes a drop', async () => {
    const page = await openPage('main', host.urls.main);
    const s = await open(page, 'Dragged items');
    await expandFamily(page, 'measurements');
    const [m0, m1, m2] = s.measurements.map((id) => row(page, `measurement:${id}`));
    await m0.click();
    await m2.click({ modifiers: ['Shift'] });

    // Three chosen measurements onto Wrecks.
    await pick(page, m1);
    await over(page, row(page, `dossier:${s.wrecks}`));
    await expect.poll(() => pill(page).textContent()).toBe('Move to Wrecks3');
    await expect.poll(() => page.locator('.site-cible').isVisible()).toBe(true);
    await themeShots(page, 'site-drag-items');
    await page.mouse.up();
    // The flash lasts 700 ms: read it before the database.
    await expect.poll(() => page.locator('.site-lignes [data-nouveau="oui"]').count(), { interval: 50 }).toBeGreaterThan(0);
    const inWrecks = () => filed(s.project).filter((r) => r.folder_id === s.wrecks).map((r) => r.item_id);
    await expect.poll(inWrecks).toEqual(s.measurements);
    await expect.poll(() => live(page).textContent()).toBe('Moved 3 measurements to Wrecks.');

    // An unchosen terrain moves alone and becomes the selection.
    const south = row(page, `terrain:${s.south}`);
    await pick(page, south);
    await over(page, row(page, `dossier:${s.anchors}`));
    await expect.poll(() => pill(page).textContent()).toBe('Move to Anchors');
    await page.mouse.up();
    await expect.poll(() => filed(s.project).find((r) => r.item_id === s.south)?.folder_id).toBe(s.anchors);
    await expect.poll(() => row(page, `terrain:${s.south}`).getAttribute('aria-selected')).toBe('true');

    // Measurements on the Terrains header: refused, nothing written.
    const before = filed(s.project);
    await row(page, `measurement:${s.measurements[0]}`).click();
    await pick(page, row(page, `measurement:${s.measurements[0]}`));
    await over(page, row(page, 'famille:terrains'));
    await expect.poll(() => pill(page).textContent()).toBe('Only terrains go in Terrains');
    expect(await pill(page).getAttribute('data-etat')).toBe('interdit');
    await page.mouse.up();
    await expect.poll(() => live(page).textContent()).toBe('Move cancelled.');
    expect(filed(s.project)).toEqual(before);

    // The right button during a drag cancels, and no context menu opens.
    await pick(page, row(page, `measurement:${s.measurements[1]}`));
    await over(page, row(page, `dossier:${s.survey}`));
    await page.mouse.down({ button: 'right' });
    await page.mouse.up({ button: 'right' });
    await page.mouse.up();
    await expect.poll(() => live(page).textContent()).toBe('Move cancelled.');
    expect(await page.getByRole('menu').count()).toBe(0);
    expect(filed(s.project)).toEqual(before);

    // Escape cancels.
    await pick(page, row(page, `measurement:${s.measurements[1]}`));
    await over(page, row(page, `dossier:${s.survey}`));
    await page.keyboard.press('Escape');
    await expect.poll(() => live(page).textContent()).toBe('Move cancelled.');
    await page.mouse.up();
    expect(filed(s.project)).toEqual(before);

    // Ctrl+Z undoes the last drop: the terrain goes back to Survey.
    await row(page, `terrain:${s.south}`).focus();
    await page.keyboard.press('Control+z');
    await expect.poll(() => filed(s.project).find((r) => r.item_id === s.south)?.folder_id).toBe(s.survey);
  }, 240_000);

  it('reads below, into and above over a closed folder, and writes the order a folder is dropped in', async () => {
    const page = await openPage('main', host.urls.main);
    const s = await open(page, 'Dragged folders');
    expect(order(s.project)).toEqual(['Wrecks', 'Survey', 'Anchors']);
    const anchors = row(page, `dossier:${s.anchors}`);
    const wrecks = row(page, `dossier:${s.wrecks}`);
    // Closed, Wrecks has a zone below it; an open folder has none.
    await wrecks.locator('.site-chevron').first().click();
    await expect.poll(() => wrecks.getAttribute('aria-expanded')).toBe('false');
    await pick(page, anchors);
    for (const [fraction, text] of [
      [0.85, 'Move below Wrecks'],
      [0.5, 'Move into Wrecks'],
      // Well past the 4 px that hold the middle zone.
      [0.05, 'Move above Wrecks'],
    ] as const) {
      await over(page, wrecks, fraction);
      await expect.poll(() => pill(page).textContent()).toBe(text);
    }
    await expect.poll(() => page.locator('.site-insertion').isVisible()).toBe(true);
    await themeShots(page, 'site-drag-folder');
    await page.mouse.up();
    await expect.poll(() => order(s.project)).toEqual(['Anchors', 'Wrecks', 'Survey']);
    await expect.poll(() => live(page).textContent()).toBe('Moved folder Anchors above Wrecks.');
  }, 240_000);
});
