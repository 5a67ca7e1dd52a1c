import { afterAll, describe, expect, it, vi } from 'vitest';
import { dbInsertPoi, dbInsertProject, dbInsertSiteFolder } from '../../data';
import { nodeHost } from '../../data/testing';
import { fileSiteItems, listSitePlacements, unfileSiteItems, applySitePlacements } from './filingService';
import {
  createSiteFolder,
  deleteFolderTree,
  listSiteFolders,
  moveSiteFolder,
  placeSiteFolder,
  renameSiteFolder,
} from './folderService';
import { restoreFolderSnapshot, ungroupSiteFolder } from './treeService';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

let projects = 0;
async function project(): Promise<string> {
  projects += 1;
  return (await dbInsertProject(`Site ${projects}`, '')).id;
}

async function seedFolder(projectId: string, id: string, parentId: string | null, sortOrder: number, name = id) {
  await dbInsertSiteFolder({ id, project_id: projectId, family: 'site', parent_id: parentId, name, sort_order: sortOrder });
}

async function seedPoi(projectId: string, id: string, folderId: string | null = null) {
  await dbInsertPoi({
    id, project_id: projectId, name: id, comment: '', latitude: 0, longitude: 0, elevation: 0, vertical_mode: 'terrain',
    vertical_offset: 0, tags: '[]', color: '#fff', visible: 1, folder_id: folderId,
  });
}

const db = () => nodeHost.database();

async function state(projectId: string) {
  return {
    folders: await db().select('SELECT id, parent_id, sort_order, name FROM site_folders WHERE project_id = $1 ORDER BY id', [projectId]),
    items: await db().select('SELECT item_kind, item_id, folder_id FROM site_folder_items WHERE project_id = $1 ORDER BY item_kind, item_id', [projectId]),
    pois: await db().select('SELECT id, folder_id FROM pois WHERE project_id = $1 ORDER BY id', [projectId]),
  };
}

// The statements starting with `prefix` that a call sent.
async function statementsOf(call: () => Promise<unknown>, prefix: string) {
  const start = db().statements.length;
  await call();
  return db().statements.slice(start).filter((s) => s.query.trimStart().startsWith(prefix));
}

async function withTrigger(sql: string, name: string, work: () => Promise<void>) {
  await db().execute(sql);
  try {
    await work();
  } finally {
    await db().execute(`DROP TRIGGER ${name}`);
  }
}

describe('the folder service', () => {
  it.each([
    { name: 'first in an empty level', siblings: [], position: 'first' as const, want: 1 },
    { name: 'first above 1 and 2', siblings: [1, 2], position: 'first' as const, want: 0 },
    { name: 'last under −3 and −1', siblings: [-3, -1], position: 'last' as const, want: 1 },
    { name: 'last under 1 and 4', siblings: [1, 4], position: undefined, want: 5 },
  ])('creates $name with sort order $want', async ({ siblings, position, want }) => {
    const p = await project();
    for (const [i, order] of siblings.entries()) await seedFolder(p, `${p}-s${i}`, null, order);
    const made = await createSiteFolder(p, '  Wreck \t field ', null, { position });
    expect(made).toMatchObject({ projectId: p, family: 'pois', parentId: null, name: 'Wreck field', sortOrder: want });
  });

  it('creates subfolders only under a top folder that exists, the list’s top level counting', async () => {
    const p = await project();
    await seedFolder(p, `${p}-top`, null, 1);
    await seedFolder(p, `${p}-sub`, `${p}-top`, 1);
    await seedFolder(p, `${p}-orphan`, 'gone', 2);
    await expect(createSiteFolder(p, 'x', `${p}-sub`)).rejects.toThrow('Folders go two levels deep at most.');
    await expect(createSiteFolder(p, 'x', 'gone')).rejects.toThrow('This folder no longer exists.');
    const made = await createSiteFolder(p, '', `${p}-orphan`, { family: 'site' });
    expect(made).toMatchObject({ parentId: `${p}-orphan`, name: 'New folder', family: 'site', sortOrder: 1 });
    const second = await createSiteFolder(p, 'Second', `${p}-top`);
    expect(second.sortOrder).toBe(2);
    expect((await listSiteFolders(p)).map((f) => f.id)).toEqual([`${p}-top`, `${p}-sub`, second.id, `${p}-orphan`, made.id]);
  });

  it('renames with whitespace collapsed and ignores an empty name', async () => {
    const p = await project();
    await seedFolder(p, `${p}-a`, null, 1, 'Old');
    await renameSiteFolder(`${p}-a`, '   ');
    await renameSiteFolder(`${p}-a`, ' North   wall ');
    expect((await state(p)).folders).toEqual([{ id: `${p}-a`, parent_id: null, sort_order: 1, name: 'North wall' }]);
  });

  it('moves as the point side asks, with its own wording', async () => {
    const p = await project();
    const [top, sub, leaf, other] = ['top', 'sub', 'leaf', 'other'].map((n) => `${p}-${n}`);
    await seedFolder(p, top, null, 1);
    await seedFolder(p, sub, top, 3);
    await seedFolder(p, leaf, null, 2);
    await seedFolder(p, other, null, 4);
    for (const [folder, parent, text] of [
      ['gone', null, 'This folder no longer exists.'],
      [leaf, leaf, 'A folder cannot go inside itself.'],
      [leaf, 'gone', 'This folder no longer exists.'],
      [leaf, sub, 'Folders go two levels deep at most.'],
      [top, other, 'Folders go two levels deep at most.'],
    ] as const) {
      await expect(moveSiteFolder(folder, parent), `${folder} → ${parent}`).rejects.toThrow(text);
    }
    const writes = await statementsOf(() => moveSiteFolder(sub, top), 'UPDATE');
    expect(writes).toEqual([]);
    await moveSiteFolder(leaf, top);
    await moveSiteFolder(sub, null);
    const folders = (await state(p)).folders as { id: string; parent_id: string | null; sort_order: number }[];
    expect(folders.find((f) => f.id === leaf)).toMatchObject({ parent_id: top, sort_order: 4 });
    expect(folders.find((f) => f.id === sub)).toMatchObject({ parent_id: null, sort_order: 5 });
  });

  it('places between 1 and 2 with one write, and renumbers the level when the gap is too small', async () => {
    const p = await project();
    const [a, b, c, x] = ['a', 'b', 'c', 'x'].map((n) => `${p}-${n}`);
    await seedFolder(p, a, null, 1);
    await seedFolder(p, b, null, 2);
    await seedFolder(p, x, null, 9);
    const writes = await statementsOf(() => placeSiteFolder(x, null, b), 'UPDATE');
    expect(writes).toHaveLength(1);
    expect((await state(p)).folders).toContainEqual(expect.objectContaining({ id: x, sort_order: 1.5 }));

    await seedFolder(p, c, null, 1.0000005);
    await db().execute('UPDATE site_folders SET sort_order = 3 WHERE id = $1', [b]);
    await placeSiteFolder(x, null, c);
    const orders = Object.fromEntries(((await state(p)).folders as { id: string; sort_order: number }[]).map((f) => [f.id, f.sort_order]));
    // x (1.5) sat between c and b, and 1, 3, 4 would lift c above it: numbered around 1.5 instead.
    expect(orders).toEqual({ [a]: 0, [x]: 0.5, [c]: 1, [b]: 2 });
    await expect(placeSiteFolder(a, x, null)).resolves.toBeUndefined();
    await expect(placeSiteFolder(x, a, null)).rejects.toThrow("A folder can't go inside itself");
    await expect(placeSiteFolder(b, a, null)).rejects.toThrow('Folders go two levels deep');
  });

  it('deletes a folder with its subfolder: points of both unfiled, item rows of both removed', async () => {
    const p = await project();
    const [top, sub, keep] = ['top', 'sub', 'keep'].map((n) => `${p}-${n}`);
    await seedFolder(p, top, null, 1);
    await seedFolder(p, sub, top, 1);
    await seedFolder(p, keep, null, 2);
    await seedPoi(p, `${p}-p1`, top);
    await seedPoi(p, `${p}-p2`, sub);
    await seedPoi(p, `${p}-p3`, keep);
    await fileSiteItems(p, [{ kind: 'terrain', id: 'd1' }], top);
    await fileSiteItems(p, [{ kind: 'ctd', id: 'c1' }, { kind: 'model', id: 'm1' }], sub);
    await fileSiteItems(p, [{ kind: 'ctd', id: 'c2' }], keep);

    expect(await deleteFolderTree(p, top)).toEqual({ unfiled: 5 });
    expect(await state(p)).toEqual({
      folders: [{ id: keep, parent_id: null, sort_order: 2, name: keep }],
      items: [{ item_kind: 'ctd', item_id: 'c2', folder_id: keep }],
      pois: [
        { id: `${p}-p1`, folder_id: null },
        { id: `${p}-p2`, folder_id: null },
        { id: `${p}-p3`, folder_id: keep },
      ],
    });
    const writes = await statementsOf(() => deleteFolderTree(p, 'gone').then((r) => expect(r).toEqual({ unfiled: 0 })), '');
    expect(writes.filter((s) => /^(UPDATE|DELETE|INSERT)/.test(s.query))).toEqual([]);
  });
});

describe('the filing service', () => {
  const dives = [{ id: 'tr1', traces: [{ id: 'tr1' }, { id: 'tr2' }, { id: 'tr3' }] }];

  it('files a dive as one row per track, points through their own column, and lists only real placements', async () => {
    const p = await project();
    await seedFolder(p, `${p}-f`, null, 1);
    await seedPoi(p, `${p}-p1`);
    await fileSiteItems(p, [{ kind: 'plongee', id: 'tr2' }, { kind: 'poi', id: `${p}-p1` }, { kind: 'trace', id: 'x' }], `${p}-f`, { dives });
    await db().execute("INSERT INTO site_folder_items VALUES ($1, 'poi', 'stale', $2, NULL, 'now'), ($1, 'odd', 'o', $2, NULL, 'now'), ($1, 'ctd', 'c', NULL, NULL, 'now')", [p, `${p}-f`]);
    expect(await listSitePlacements(p)).toEqual(['tr1', 'tr2', 'tr3'].map((id) => ({ kind: 'plongee', id, folderId: `${p}-f` })));
    expect((await state(p)).pois).toEqual([{ id: `${p}-p1`, folder_id: `${p}-f` }]);

    await fileSiteItems(p, [{ kind: 'plongee', id: 'tr1' }, { kind: 'poi', id: `${p}-p1` }], null, { dives });
    expect(await listSitePlacements(p)).toEqual([]);
    expect((await state(p)).pois).toEqual([{ id: `${p}-p1`, folder_id: null }]);
  });

  it('sends 1,000 refs in 7 upserts of at most 150 rows, 1,200 unfiled refs in 3 deletes, 1,200 points in 3 updates', async () => {
    const p = await project();
    await seedFolder(p, `${p}-f`, null, 1);
    const refs = Array.from({ length: 1000 }, (_, i) => ({ kind: 'measurement', id: `m${i}` }));
    const upserts = await statementsOf(() => fileSiteItems(p, [...refs, refs[0]], `${p}-f`), 'INSERT INTO site_folder_items');
    expect(upserts).toHaveLength(7);
    expect(Math.max(...upserts.map((s) => (s.values.length - 2) / 3))).toBe(150);
    expect(upserts.every((s) => !s.query.includes("'m"))).toBe(true);

    const many = Array.from({ length: 1200 }, (_, i) => ({ kind: 'measurement', id: `m${i}` }));
    const deletes = await statementsOf(() => unfileSiteItems(p, many), 'DELETE FROM site_folder_items');
    expect(deletes.map((s) => s.values.length - 2)).toEqual([500, 500, 200]);
    expect((await state(p)).items).toEqual([]);

    const pois = Array.from({ length: 1200 }, (_, i) => ({ kind: 'poi', id: `${p}-q${i}` }));
    const updates = await statementsOf(() => fileSiteItems(p, pois, `${p}-f`), 'UPDATE pois');
    expect(updates).toHaveLength(3);
  });

  it('applies placements per folder and skips folders that are gone', async () => {
    const p = await project();
    await seedFolder(p, `${p}-a`, null, 1);
    await seedPoi(p, `${p}-p1`, `${p}-a`);
    await applySitePlacements(
      p,
      [
        { ref: { kind: 'terrain', id: 'd1' }, folderId: `${p}-a` },
        { ref: { kind: 'terrain', id: 'd2' }, folderId: 'gone' },
        { ref: { kind: 'poi', id: `${p}-p1` }, folderId: null },
        { ref: { kind: 'vector', id: 'v1' }, folderId: `${p}-a` },
      ],
      {},
    );
    expect(await state(p)).toMatchObject({
      items: [
        { item_kind: 'terrain', item_id: 'd1', folder_id: `${p}-a` },
        { item_kind: 'vector', item_id: 'v1', folder_id: `${p}-a` },
      ],
      pois: [{ id: `${p}-p1`, folder_id: null }],
    });
  });
});

describe('ungrouping and restoring', () => {
  it('ungroups into the parent and restores the tree from the snapshot', async () => {
    const p = await project();
    const [a, f, s1, b] = ['a', 'f', 's1', 'b'].map((n) => `${p}-${n}`);
    await seedFolder(p, a, null, 1);
    await seedFolder(p, f, null, 2);
    await seedFolder(p, s1, f, 1);
    await seedFolder(p, b, null, 3);
    await seedPoi(p, `${p}-p1`, f);
    await fileSiteItems(p, [{ kind: 'terrain', id: 'd1' }], s1);
    const before = await state(p);
    const filing = new Map([[`poi:${p}-p1`, f], ['terrain:d1', s1]]);

    const snapshot = await ungroupSiteFolder(p, f, filing);
    expect(snapshot.folders.map((x) => x.id)).toEqual([f, s1]);
    const after = await state(p);
    expect(after.folders.map((x: any) => [x.id, x.parent_id, x.sort_order])).toEqual([[a, null, 1], [b, null, 3], [s1, null, 2]]);
    expect(after.pois).toEqual([{ id: `${p}-p1`, folder_id: null }]);
    expect(after.items).toEqual([{ item_kind: 'terrain', item_id: 'd1', folder_id: s1 }]);

    await restoreFolderSnapshot(p, snapshot);
    expect(await state(p)).toEqual(before);
    expect(await ungroupSiteFolder(p, 'gone', filing)).toEqual({ folders: [], members: [] });
  });

  it('restores a subfolder to the top level when its parent has since been nested under another folder', async () => {
    const p = await project();
    const [parent, sub, other] = ['parent', 'sub', 'other'].map((n) => `${p}-${n}`);
    await seedFolder(p, parent, null, 1);
    await seedFolder(p, sub, parent, 1);
    await seedFolder(p, other, null, 2);
    const folders = await listSiteFolders(p);
    const snapshot = { folders: folders.filter((x) => x.id === sub), members: [{ ref: { kind: 'ctd' as const, id: 'c1' }, folderId: sub }] };
    await deleteFolderTree(p, sub);
    await placeSiteFolder(parent, other, null);
    await restoreFolderSnapshot(p, snapshot);
    const rows = (await state(p)) as any;
    expect(rows.folders.find((x: any) => x.id === sub)).toMatchObject({ parent_id: null });
    expect(rows.items).toEqual([{ item_kind: 'ctd', item_id: 'c1', folder_id: sub }]);
  });
});

describe('a failed write leaves nothing half done', () => {
  it('deleteFolderTree rejects with the database’s text and every row stays', async () => {
    const p = await project();
    await seedFolder(p, `${p}-top`, null, 1);
    await seedFolder(p, `${p}-sub`, `${p}-top`, 1);
    await seedPoi(p, `${p}-p1`, `${p}-sub`);
    await fileSiteItems(p, [{ kind: 'terrain', id: 'd1' }], `${p}-top`);
    const before = await state(p);
    await withTrigger(
      "CREATE TRIGGER keep_folders BEFORE DELETE ON site_folders BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
      'keep_folders',
      async () => {
        await expect(deleteFolderTree(p, `${p}-top`)).rejects.toThrow('disk I/O error');
      },
    );
    expect(await state(p)).toEqual(before);
  });

  it('placeSiteFolder with a renumbering keeps the siblings’ old orders when the folder’s own update fails', async () => {
    const p = await project();
    const [a, b, x] = ['a', 'b', 'x'].map((n) => `${p}-${n}`);
    await seedFolder(p, a, null, 1);
    await seedFolder(p, b, null, 1.0000005);
    await seedFolder(p, x, null, 5);
    const before = await state(p);
    await withTrigger(
      `CREATE TRIGGER refuse_move BEFORE UPDATE ON site_folders WHEN NEW.id = '${x}' BEGIN SELECT RAISE(ABORT, 'database is locked'); END`,
      'refuse_move',
      async () => {
        await expect(placeSiteFolder(x, null, b)).rejects.toThrow('database is locked');
      },
    );
    expect(await state(p)).toEqual(before);
  });

  it('ungroupSiteFolder leaves members and subfolders where they were when the last step fails', async () => {
    const p = await project();
    const [f, s1] = ['f', 's1'].map((n) => `${p}-${n}`);
    await seedFolder(p, f, null, 1);
    await seedFolder(p, s1, f, 1);
    await seedPoi(p, `${p}-p1`, f);
    await fileSiteItems(p, [{ kind: 'model', id: 'm1' }], f);
    const before = await state(p);
    await withTrigger(
      "CREATE TRIGGER keep_folders BEFORE DELETE ON site_folders BEGIN SELECT RAISE(ABORT, 'disk full'); END",
      'keep_folders',
      async () => {
        await expect(ungroupSiteFolder(p, f, new Map([[`poi:${p}-p1`, f], ['model:m1', f]]))).rejects.toThrow('disk full');
      },
    );
    expect(await state(p)).toEqual(before);
  });
});
