import { writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule } from './fixtures/projectTerrainsModule';
import { openSiteProject, siteDatabase, xyzText, type SiteProject } from './fixtures/siteProject';
import { themeShots } from './harness/themeShots';
import { withHost } from './harness/withHost';

// The site list's folder changes through the real host: made from keys and menus, undone and
// redone, deleted with their items, filed on import, and put back when the database refuses.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);

const { host, openPage } = withHost();

const { onFile, rows, filed } = siteDatabase(() => host.home);

interface Seeded extends SiteProject {
  survey: string;
  wrecks: string;
}

// Two terrains and three measurements on the north one; "Survey" holding both terrains, "Wrecks" empty.
async function open(page: Page, name: string): Promise<Seeded> {
  const s = await openSiteProject(page, files, name, { folders: ['Wrecks', 'Survey'], filedIn: 'Survey', filed: ['north', 'south'] });
  return { ...s, survey: s.folders.Survey, wrecks: s.folders.Wrecks };
}

const folders = (project: string) => rows('SELECT id, name, parent_id FROM site_folders WHERE project_id = ? ORDER BY name', project) as { id: string; name: string }[];
const notice = (page: Page) => page.locator('.site-lot-avis');
const row = (page: Page, key: string) => page.locator(`.site-lignes [data-cle="${key}"]`);

async function expandFamily(page: Page, family: string) {
  const header = row(page, `famille:${family}`);
  if ((await header.getAttribute('aria-expanded')) !== 'true') await header.locator('.site-chevron').first().click();
  await expect.poll(() => header.getAttribute('aria-expanded')).toBe('true');
}

describe('the site controller through the real host', () => {
  it('makes folders from the keys, files three measurements with Move to…, and undoes and redoes it', async () => {
    const page = await openPage('main', host.urls.main);
    const s = await open(page, 'Keyed folders');

    // Ctrl+Shift+N opens the new folder's name; a name makes it in the database.
    await row(page, `terrain:${s.south}`).click();
    await page.keyboard.press('Control+Shift+N');
    const field = page.getByRole('textbox', { name: /^Rename / });
    await field.waitFor();
    await field.fill('Anchors');
    await page.keyboard.press('Enter');
    // Each notice lasts a few seconds: read before the database.
    await expect.poll(() => notice(page).textContent()).toContain('Created folder Anchors');
    await expect.poll(() => folders(s.project).map((f) => f.name)).toEqual(['Anchors', 'Survey', 'Wrecks']);

    // Ctrl+G with a terrain selected makes a folder holding it.
    await row(page, `terrain:${s.south}`).click();
    await page.keyboard.press('Control+g');
    await expect.poll(() => notice(page).textContent()).toContain('Created folder New folder with 1 terrain');
    await expect.poll(() => folders(s.project).map((f) => f.name)).toEqual(['Anchors', 'New folder', 'Survey', 'Wrecks']);
    // Made without a name, it is offered for naming like any new folder; let go, it keeps what it holds.
    await expect.poll(() => field.inputValue()).toBe('New folder');
    await page.keyboard.press('Escape');
    await field.waitFor({ state: 'detached' });
    const made = () => folders(s.project).find((f) => f.name === 'New folder')!.id;
    await expect.poll(() => filed(s.project).find((r) => r.item_id === s.south)?.folder_id).toBe(made());

    // Three measurements chosen, then Move to… files them in Wrecks.
    await expandFamily(page, 'measurements');
    const [m0, , m2] = s.measurements;
    await row(page, `measurement:${m0}`).click();
    await row(page, `measurement:${m2}`).click({ modifiers: ['Shift'] });
    await row(page, `measurement:${m2}`).focus();
    await page.keyboard.press('Control+Shift+M');
    await page.getByRole('menuitem', { name: 'Wrecks' }).click();
    const inWrecks = () => filed(s.project).filter((r) => r.folder_id === s.wrecks).map((r) => r.item_id);
    await expect.poll(() => notice(page).textContent()).toContain('Moved 3 measurements to Wrecks');
    await expect.poll(inWrecks).toEqual(s.measurements);
    await themeShots(page, 'site-controller-moved');

    await page.locator('.site-lignes').focus();
    await row(page, `folder:${s.wrecks}`).or(page.getByRole('treeitem', { name: /^Wrecks/ })).first().focus();
    await page.keyboard.press('Control+z');
    await expect.poll(() => notice(page).textContent()).toContain('Undone · Moved 3 measurements to Wrecks');
    await expect.poll(inWrecks).toEqual([]);
    await page.keyboard.press('Control+y');
    await expect.poll(() => notice(page).textContent()).toContain('Redone · Moved 3 measurements to Wrecks');
    await expect.poll(inWrecks).toEqual(s.measurements);
  }, 240_000);

  it('files a chosen pair from the bar\'s Move to, found by typing, then takes one out from its menu', async () => {
    const page = await openPage('main', host.urls.main);
    const s = await open(page, 'Bar and chooser');
    await row(page, `terrain:${s.north}`).click();
    await row(page, `terrain:${s.south}`).click({ modifiers: ['Control'] });
    const bar = page.getByRole('toolbar', { name: 'Selection' });
    await expect.poll(() => bar.locator('.site-lot-compte').textContent()).toBe('2 selected');
    await bar.getByRole('button', { name: 'Move to' }).click();
    const chooser = page.getByRole('dialog', { name: 'Move to a folder' });
    await chooser.waitFor();
    const search = chooser.getByRole('searchbox', { name: 'Find a folder' });
    await search.fill('wre');
    await expect.poll(() => chooser.getByRole('menuitem').allTextContents()).toEqual(['Wrecks', 'New folder…']);
    await themeShots(page, 'site-bar-chooser');
    // The theme button's clicks may take the focus: Enter belongs to the search field.
    await search.press('Enter');
    const folderOf = (id: string) => filed(s.project).find((r) => r.item_id === id)?.folder_id;
    await expect.poll(() => notice(page).textContent()).toContain('Moved 2 terrains to Wrecks');
    await expect.poll(() => [folderOf(s.north), folderOf(s.south)]).toEqual([s.wrecks, s.wrecks]);

    // A plain click leaves the pair for the one row, so the menu acts on it alone.
    await row(page, `terrain:${s.north}`).click();
    await expect.poll(() => bar.count()).toBe(0);
    await row(page, `terrain:${s.north}`).click({ button: 'right' });
    await page.getByRole('menuitem', { name: /Remove from folder/ }).click();
    await expect.poll(() => notice(page).textContent()).toContain('out of Wrecks');
    await expect.poll(() => folderOf(s.north) ?? null).toBeNull();
    expect(folderOf(s.south)).toBe(s.wrecks);
  }, 240_000);

  it('deletes a folder with its two terrains when the box is ticked: datasets, measurements and folder go', async () => {
    const page = await openPage('main', host.urls.main);
    const s = await open(page, 'Folder delete');
    await page.getByRole('treeitem', { name: /^Survey/ }).click({ button: 'right' });
    await page.getByRole('menuitem', { name: /Delete folder…/ }).click();
    const dialog = page.getByRole('dialog', { name: 'Delete folder “Survey”?' });
    await dialog.waitFor();
    await expect.poll(() => dialog.getByText('Its 2 terrains go back to Terrains.').count()).toBe(1);
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Cancel');
    await dialog.getByRole('checkbox', { name: 'Also delete its 2 terrains' }).check();
    await dialog.getByText('Deleting a terrain also deletes its measurements.', { exact: false }).waitFor();
    await themeShots(page, 'site-controller-delete-folder');
    await dialog.getByRole('button', { name: 'Delete folder and 2 terrains' }).click();
    // The notice lasts a few seconds; the deletions behind it may take longer.
    await expect.poll(() => notice(page).textContent()).toContain('Deleted folder Survey and 2 terrains');
    await expect.poll(() => rows('SELECT id FROM datasets WHERE project_id = ?', s.project), { timeout: 30_000 }).toEqual([]);
    await expect.poll(() => rows('SELECT id FROM measurements WHERE project_id = ?', s.project)).toEqual([]);
    await expect.poll(() => folders(s.project).map((f) => f.name)).toEqual(['Wrecks']);
    expect(filed(s.project)).toEqual([]);
  }, 240_000);

  it('files a terrain imported from "Add to this folder" into that folder', async () => {
    const page = await openPage('main', host.urls.main);
    const s = await open(page, 'Auto filing');
    await page.getByRole('treeitem', { name: /^Wrecks/ }).click({ button: 'right' });
    await page.getByRole('menuitem', { name: /Add to this folder/ }).click();
    await page.getByRole('menuitem', { name: /Import terrain…/ }).click();
    const file = path.join(host.home, 'bay.xyz');
    writeFileSync(file, xyzText(5.01, 43.005, 25));
    await page.locator('.coq-depot-cadre input[type=file]').setInputFiles(file);
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByText('is in the site.').waitFor({ timeout: 60_000 });
    await page.getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => filed(s.project).filter((r) => r.folder_id === s.wrecks && r.item_kind === 'terrain').length, { timeout: 30_000 }).toBe(1);
    const id = filed(s.project).find((r) => r.folder_id === s.wrecks)!.item_id;
    const name = (rows('SELECT name FROM datasets WHERE id = ?', id)[0] as { name: string }).name;
    await expect.poll(() => notice(page).textContent()).toContain(`Added ${name} to Wrecks`);
  }, 240_000);

  it('puts the list back and says why when the database refuses a move', async () => {
    const page = await openPage('main', host.urls.main);
    const s = await open(page, 'Refused move');
    onFile((db) => db.exec("CREATE TRIGGER refuse_filing BEFORE INSERT ON site_folder_items BEGIN SELECT RAISE(ABORT, 'filing is frozen'); END"), false);
    try {
      const before = filed(s.project);
      await row(page, `terrain:${s.north}`).click();
      await page.keyboard.press('Control+Shift+M');
      await page.getByRole('menuitem', { name: 'Wrecks' }).click();
      await expect.poll(() => notice(page).textContent()).toMatch(/Couldn't move north\.xyz · .*filing is frozen/);
      expect(filed(s.project)).toEqual(before);
      const parent = await row(page, `terrain:${s.north}`).evaluate((el) => {
        let at = el.previousElementSibling;
        while (at && at.getAttribute('aria-level') !== '1') at = at.previousElementSibling;
        return at?.getAttribute('aria-label') ?? null;
      });
      expect(parent).toMatch(/^Survey/);
    } finally {
      onFile((db) => db.exec('DROP TRIGGER refuse_filing'), false);
    }
  }, 240_000);
});
