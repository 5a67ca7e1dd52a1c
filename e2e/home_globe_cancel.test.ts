import BetterSqlite3 from 'better-sqlite3';
import { existsSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { startGlobeWorld, type GlobeWorld } from './fixtures/globeStandIns';
import { withHost } from './harness/withHost';

// A GEBCO service that never answers: cancelling the creation leaves nothing behind.

let world: GlobeWorld;
const { host, openPage } = withHost(async () => {
  world = await startGlobeWorld('stall');
  return { env: world.env };
});
afterAll(() => world?.stop());

const projectCount = () => {
  const db = new BetterSqlite3(world.home.databaseFile, { readonly: true });
  try {
    return (db.prepare('SELECT COUNT(*) AS n FROM projects').get() as { n: number }).n;
  } finally {
    db.close();
  }
};
const folders = () => {
  const dir = path.join(world.home.dataDir, 'projects');
  return existsSync(dir) ? readdirSync(dir).sort() : [];
};

describe('cancelling a GEBCO project', () => {
  it('returns to the entry while the bathymetry is requested, with no row and no folder', async () => {
    const page = await openPage('main', host.urls.main);
    await page.setViewportSize({ width: 1280, height: 800 });
    const draw = page.locator('button', { hasText: 'Draw an area' });
    await expect.poll(() => draw.isEnabled(), { timeout: 30_000 }).toBe(true);
    const before = { count: projectCount(), folders: folders() };
    await draw.click();
    await page.locator('.home-dock-ligne button', { hasText: 'enter coordinates' }).click();
    const panel = page.locator('[role="dialog"]', { hasText: 'New project from GEBCO' });
    for (const [label, value] of [['North', '29.96'], ['South', '29.94'], ['West', '-28.66'], ['East', '-28.64']])
      await panel.getByLabel(label, { exact: true }).fill(value);
    await panel.locator('button', { hasText: 'Apply' }).click();
    await panel.locator('button', { hasText: 'Create project' }).click();
    await expect.poll(() => panel.locator('[role="status"]').textContent()).toBe('Requesting GEBCO bathymetry…');
    await panel.locator('button', { hasText: 'Cancel' }).click();
    await expect.poll(() => panel.locator('button', { hasText: 'Create project' }).isEnabled()).toBe(true);
    // Escape now closes the tool: nothing runs any more.
    await page.locator('body').click({ position: { x: 640, y: 20 } });
    await page.keyboard.press('Escape');
    await expect.poll(() => panel.count()).toBe(0);
    expect(projectCount()).toBe(before.count);
    expect(folders()).toEqual(before.folders);
  });
});
