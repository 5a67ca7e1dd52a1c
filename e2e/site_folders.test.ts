import BetterSqlite3 from 'better-sqlite3';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { withHost } from './harness/withHost';

// Site folders and filing run in the page the real host serves, on its SQL plug-in; every
// step is read back from the database file itself.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost();

const databaseFile = () => path.join(host.home, '.config/com.velmora3.app/velmora3.db');
function onFile<T>(work: (db: InstanceType<typeof BetterSqlite3>) => T, readonly = true): T {
  const db = new BetterSqlite3(databaseFile(), { readonly });
  try {
    return work(db);
  } finally {
    db.close();
  }
}
const rows = (sql: string, ...values: unknown[]) => onFile((db) => db.prepare(sql).all(...values));

function state(project: string) {
  return {
    folders: rows('SELECT id, parent_id, name, family, sort_order FROM site_folders WHERE project_id = ? ORDER BY sort_order, name', project),
    items: rows('SELECT item_kind, item_id, folder_id, sort FROM site_folder_items WHERE project_id = ? ORDER BY item_kind, item_id', project),
    pois: rows('SELECT id, folder_id FROM pois WHERE project_id = ? ORDER BY id', project),
  };
}

async function openSeeded(): Promise<{ page: Page; project: string }> {
  const page = await openPage('main', host.urls.main);
  await loadSeedModule(page, files);
  const project = await page.evaluate(async () => {
    const data = (window as any).__seed;
    const made = await data.createProject('Reef survey', '');
    for (const n of [1, 2, 3]) {
      await data.dbInsertPoi({
        id: `poi-${n}-${made.id}`, project_id: made.id, name: `POI 00${n}`, comment: '', latitude: 43, longitude: 5, elevation: -20,
        vertical_mode: 'terrain', vertical_offset: 0, tags: '[]', color: '#fff', visible: 1,
      });
    }
    return made.id as string;
  });
  return { page, project };
}

describe('site folders through the real host', () => {
  it('creates, places, files, ungroups and deletes nested folders, each step in the database file', async () => {
    const { page, project } = await openSeeded();
    const poi = (n: number) => `poi-${n}-${project}`;
    const made = await page.evaluate(async ({ project, pois }) => {
      const data = (window as any).__seed;
      const wrecks = await data.createSiteFolder(project, '  Wrecks ', null, { family: 'site' });
      const north = await data.createSiteFolder(project, 'North', wrecks.id, { family: 'site' });
      const anchors = await data.createSiteFolder(project, '', null, { position: 'first' });
      await data.placeSiteFolder(anchors.id, null, null);
      await data.fileSiteItems(project, [{ kind: 'poi', id: pois[0] }, { kind: 'measurement', id: 'm-1' }], wrecks.id);
      await data.fileSiteItems(project, [{ kind: 'poi', id: pois[1] }, { kind: 'measurement', id: 'm-2' }, { kind: 'measurement', id: 'm-3' }], north.id);
      return { wrecks: wrecks.id, north: north.id, anchors: anchors.id };
    }, { project, pois: [poi(1), poi(2)] });

    expect(state(project)).toEqual({
      folders: [
        { id: made.north, parent_id: made.wrecks, name: 'North', family: 'site', sort_order: 1 },
        { id: made.wrecks, parent_id: null, name: 'Wrecks', family: 'site', sort_order: 1 },
        { id: made.anchors, parent_id: null, name: 'New folder', family: 'pois', sort_order: 2 },
      ],
      items: [
        { item_kind: 'measurement', item_id: 'm-1', folder_id: made.wrecks, sort: null },
        { item_kind: 'measurement', item_id: 'm-2', folder_id: made.north, sort: null },
        { item_kind: 'measurement', item_id: 'm-3', folder_id: made.north, sort: null },
      ],
      pois: [
        { id: poi(1), folder_id: made.wrecks },
        { id: poi(2), folder_id: made.north },
        { id: poi(3), folder_id: null },
      ],
    });

    // Ungrouping Wrecks hands North its place at the top and its members to no folder.
    const snapshot = await page.evaluate(async ({ project, wrecks }) => {
      const data = (window as any).__seed;
      const folders = await data.listSiteFolders(project);
      const placements = await data.listSitePlacements(project);
      const pois = (await data.dbSelectPois(project)).map((p: any) => ({ id: p.id, folderId: p.folder_id }));
      const filing = data.buildSiteFiling({ folders, pois, placements, dives: [] });
      return data.ungroupSiteFolder(project, wrecks, filing);
    }, { project, wrecks: made.wrecks });
    expect(snapshot.folders.map((f: { id: string }) => f.id)).toEqual([made.wrecks, made.north]);
    const ungrouped = state(project);
    expect(ungrouped.folders).toEqual([
      { id: made.north, parent_id: null, name: 'North', family: 'site', sort_order: 1 },
      { id: made.anchors, parent_id: null, name: 'New folder', family: 'pois', sort_order: 2 },
    ]);
    expect(ungrouped.items.map((i: any) => i.item_id)).toEqual(['m-2', 'm-3']);
    expect(ungrouped.pois).toEqual([{ id: poi(1), folder_id: null }, { id: poi(2), folder_id: made.north }, { id: poi(3), folder_id: null }]);

    const unfiled = await page.evaluate(({ project, north }) => (window as any).__seed.deleteFolderTree(project, north), { project, north: made.north });
    expect(unfiled).toEqual({ unfiled: 3 });
    expect(state(project)).toMatchObject({ folders: [{ id: made.anchors }], items: [], pois: [{ folder_id: null }, { folder_id: null }, { folder_id: null }] });
  });

  it('a delete refused by the database rejects with its text and leaves folders, items and points as they were', async () => {
    const { page, project } = await openSeeded();
    const ids = await page.evaluate(async ({ project, poi }) => {
      const data = (window as any).__seed;
      const top = await data.createSiteFolder(project, 'Top', null);
      const sub = await data.createSiteFolder(project, 'Sub', top.id);
      await data.fileSiteItems(project, [{ kind: 'poi', id: poi }, { kind: 'measurement', id: 'm-9' }], sub.id);
      return { top: top.id };
    }, { project, poi: `poi-1-${project}` });
    const before = state(project);
    onFile((db) => db.exec("CREATE TRIGGER keep_folders BEFORE DELETE ON site_folders BEGIN SELECT RAISE(ABORT, 'folders are kept'); END"), false);
    try {
      const failure = await page.evaluate(({ project, top }) =>
        (window as any).__seed.deleteFolderTree(project, top).then(() => 'resolved', (e: unknown) => String((e as Error)?.message ?? e)),
        { project, top: ids.top },
      );
      expect(failure).toContain('folders are kept');
      expect(state(project)).toEqual(before);
    } finally {
      onFile((db) => db.exec('DROP TRIGGER keep_folders'), false);
    }
    // The connection is usable again once the transaction rolled back.
    await page.evaluate(({ project, top }) => (window as any).__seed.deleteFolderTree(project, top), { project, top: ids.top });
    expect(state(project).folders).toEqual([]);
  });

  it('names and ids holding SQL come back as plain data', async () => {
    const { page, project } = await openSeeded();
    const hostile = "x'); DROP TABLE pois; --";
    const odd = `it's "quoted"; DELETE FROM site_folders; --`;
    const seen = await page.evaluate(async ({ project, hostile, odd }) => {
      const data = (window as any).__seed;
      const folder = await data.createSiteFolder(project, hostile, null);
      await data.fileSiteItems(project, [{ kind: 'measurement', id: odd }, { kind: 'ctd', id: "o'brien" }], folder.id);
      await data.renameSiteFolder(folder.id, `${hostile} 2`);
      return { folders: await data.listSiteFolders(project), placements: await data.listSitePlacements(project) };
    }, { project, hostile, odd });
    expect(seen.folders.map((f: { name: string }) => f.name)).toEqual([`${hostile} 2`]);
    expect(seen.placements.map((p: { kind: string; id: string }) => `${p.kind}:${p.id}`)).toEqual(["ctd:o'brien", `measurement:${odd}`]);
    expect(rows('SELECT COUNT(*) AS n FROM pois WHERE project_id = ?', project)).toEqual([{ n: 3 }]);
  });
});
