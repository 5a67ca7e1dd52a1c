import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildPoisModule, loadPoisModule } from './fixtures/poisModule';
import { artifactsDir } from './harness/browser';
import { themeShots } from './harness/themeShots';
import { withHost } from './harness/withHost';

// A project of 40 points on two days, with two types and a vehicle, opened from its home card:
// the point controller loads once without a word, the panel counts the points, the list groups them by day.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildPoisModule();
}, 180_000);

const { host, openPage } = withHost();

const openCard = (page: import('playwright-core').Page, name: string) =>
  page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();

describe('the points in the project window', () => {
  it('are counted in the site panel, listed under two day groups, and no longer grouped in 3D from the list options', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    await loadPoisModule(page, files);
    await page.evaluate(async () => {
      const s = (window as any).__pois;
      const project = await s.createProject('Forty points', '');
      const deb = await s.createPoiType(project.id, { code: 'DEB', label: 'Debris' });
      const tgt = await s.createPoiType(project.id, { code: 'TGT', label: 'Target' });
      const rov = await s.createVehicle({ projectId: project.id, name: 'Falcon', type: 'rov', modelAssetId: null });
      for (let i = 0; i < 40; i++) {
        await s.createPoi({
          projectId: project.id, latitude: 43 + i / 10_000, longitude: 5, elevation: -20 - i,
          typeId: i % 2 === 0 ? deb.id : tgt.id, vehicleId: i < 10 ? rov.id : null,
          recordedAt: new Date(2026, 2, i < 25 ? 4 : 5, 10, i).toISOString(),
        });
      }
    });
    const selects: string[] = [];
    page.on('console', (message) => {
      if (message.type() === 'error') selects.push(message.text());
    });
    await page.reload();
    await openCard(page, 'Forty points');
    await page.locator('.visionneuse:not([data-ouverture])').waitFor({ timeout: 60_000 });
    await page.waitForFunction(() => document.querySelector('.visionneuse')?.getAttribute('data-elements-site') === '40');
    const site = page.getByRole('complementary', { name: 'Site' });
    await site.getByRole('treeitem', { name: /^Points of interest/ }).waitFor();
    // The newest day opens with its points; closed, the older day's header comes into the drawn rows.
    const newest = site.getByRole('treeitem', { name: /^Day 2/ });
    await newest.click();
    await expect.poll(() => newest.getAttribute('aria-expanded')).toBe('false');
    const groups = await page.locator('.site-lignes [role="treeitem"][aria-level="2"]').evaluateAll((els) => els.map((el) => el.textContent?.trim()));
    expect(groups.filter((text) => /^Day/.test(text ?? '')).map((text) => text!.replace(/\d+$/, ''))).toEqual(['Day 2 · Thu 5 Mar', 'Day 1 · Wed 4 Mar']);
    expect(await page.locator('.cockpit-annonce').count()).toBe(0);
    expect(selects).toEqual([]);
    mkdirSync(artifactsDir, { recursive: true });
    await page.screenshot({ path: path.join(artifactsDir, 'poi-site-list.png') });

    const options = page.getByRole('button', { name: 'Site list options' });
    const menu = page.getByRole('menu', { name: 'Site list' });
    await options.click();
    await menu.waitFor();
    const grouping = menu.getByRole('menuitemcheckbox', { name: /Group far points in 3D/ });
    expect(await grouping.getAttribute('aria-checked')).toBe('true');
    await menu.getByRole('menuitem', { name: /Export all points/ }).waitFor();
    await themeShots(page, 'poi-site-list-options');
    await grouping.click();
    await expect.poll(() => page.evaluate(() => localStorage.getItem('velmora.poi.regroupement3d'))).toBe('0');
    await options.click();
    expect(await menu.getByRole('menuitemcheckbox', { name: /Group far points in 3D/ }).getAttribute('aria-checked')).toBe('false');
  });
});
