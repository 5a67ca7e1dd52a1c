import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Measurement } from '../../terrain';
import { dbInsertProject, dbInsertSiteFolder, getDatabase } from '../../data';
import { nodeHost } from '../../data/testing';
import type { SiteDive } from '../folders/types';
import type { SiteImageryRecord, SiteTerrainRecord } from '../kinds/siteKindProps';
import { SiteController } from './siteController';
import type { AjoutActifFlags, SiteControllerProps } from './types';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());
beforeAll(async () => {
  // Loading the database waits on a real timer: done before any test fakes them.
  await getDatabase();
});
beforeEach(async () => {
  // Each test names its folders afresh.
  await nodeHost.database().execute('DELETE FROM site_folder_items');
  await nodeHost.database().execute('DELETE FROM site_folders');
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const db = () => nodeHost.database();

let projects = 0;
async function project(): Promise<string> {
  projects += 1;
  return (await dbInsertProject(`Controller ${projects}`, '')).id;
}

async function seedFolder(projectId: string, id: string, parentId: string | null = null, sortOrder = 1, name = id) {
  await dbInsertSiteFolder({ id, project_id: projectId, family: 'site', parent_id: parentId, name, sort_order: sortOrder });
}

async function seedFiling(projectId: string, rows: [kind: string, id: string, folder: string][]) {
  for (const [kind, id, folder] of rows) {
    await db().execute('INSERT INTO site_folder_items (project_id, item_kind, item_id, folder_id, sort, updated_at) VALUES ($1, $2, $3, $4, NULL, $5)', [
      projectId,
      kind,
      id,
      folder,
      '2026-01-01',
    ]);
  }
}

async function filed(projectId: string): Promise<string[]> {
  const rows = await db().select<{ item_kind: string; item_id: string; folder_id: string }>(
    'SELECT item_kind, item_id, folder_id FROM site_folder_items WHERE project_id = $1 ORDER BY item_kind, item_id',
    [projectId],
  );
  return rows.map((row) => `${row.item_kind}:${row.item_id}→${row.folder_id}`);
}

async function folderRows(projectId: string): Promise<string[]> {
  const rows = await db().select<{ id: string; parent_id: string | null; name: string }>(
    'SELECT id, parent_id, name FROM site_folders WHERE project_id = $1 ORDER BY id',
    [projectId],
  );
  return rows.map((row) => `${row.id}${row.parent_id ? `<${row.parent_id}` : ''}${row.name !== row.id ? `=${row.name}` : ''}`);
}

async function withTrigger(sql: string, name: string, work: () => Promise<void>) {
  await db().execute(sql);
  try {
    await work();
  } finally {
    await db().execute(`DROP TRIGGER ${name}`);
  }
}

const terrain = (id: string): SiteTerrainRecord => ({ id, name: `Terrain ${id}`, visible: true, mesh: { resolutionMeters: 2, pointCount: 10 } });
const measurement = (id: string, layerId: string): Measurement =>
  ({ id, type: 'distance', createdAt: id, layerId, visible: true, points: [], result: { horizontalMeters: 12 } }) as unknown as Measurement;
const image = (id: string, on: string): SiteImageryRecord => ({ id, name: `Image ${id}`, kind: 'raster', visible: true, sourceLayerId: on });

interface World {
  terrains: SiteTerrainRecord[];
  measurements: Measurement[];
  imagery: SiteImageryRecord[];
  dives: SiteDive[];
  active: AjoutActifFlags;
}

/** The controller over fake viewer actions that record their calls; `failing` ids refuse to go. */
async function harness(seed: Partial<World> = {}) {
  const projectId = await project();
  const world: World = { terrains: [], measurements: [], imagery: [], dives: [], active: {}, ...seed };
  const calls = {
    announce: [] as string[],
    confirm: [] as { titre: string; message: string; libelle: string; faire: () => void }[],
    deleted: [] as string[],
    added: [] as string[],
    chosen: [] as string[],
  };
  const failing = new Set<string>();
  const remove = (kind: 'terrains' | 'measurements' | 'imagery', label: string) => async (id: string) => {
    calls.deleted.push(`${label}:${id}`);
    if (failing.has(id)) return false;
    (world[kind] as { id: string }[]) = (world[kind] as { id: string }[]).filter((r) => r.id !== id);
    if (kind === 'terrains') {
      world.measurements = world.measurements.filter((m) => m.layerId !== id);
      world.imagery = world.imagery.filter((i) => i.sourceLayerId !== id);
    }
    return true;
  };
  const props = (over: Partial<SiteControllerProps> = {}): SiteControllerProps => ({
    projectId,
    kinds: {
      terrain: { records: world.terrains, toggle: () => undefined, deleteNow: remove('terrains', 'terrain') },
      measurement: { records: world.measurements, toggle: () => undefined, deleteNow: remove('measurements', 'measurement') },
      imagery: { records: world.imagery, toggle: () => undefined, deleteNow: remove('imagery', 'imagery') },
    },
    plongees: world.dives,
    selection: null,
    confirm: (titre, message, libelle, faire) => calls.confirm.push({ titre, message, libelle, faire }),
    announce: (texte) => calls.announce.push(texte),
    ajouterAuSite: (key) => calls.added.push(key),
    ajoutActif: world.active,
    choisir: (sel) => calls.chosen.push(`${sel.type}:${sel.id}`),
    ...over,
  });
  const c = new SiteController(props());
  const refresh = (over: Partial<SiteControllerProps> = {}) => {
    c.update(props(over));
    c.sync();
    c.tick();
  };
  refresh();
  await c.settled();
  return { projectId, c, world, calls, failing, refresh, props };
}

const shownFiling = (c: SiteController) => [...c.filing()].map(([key, folder]) => `${key}→${folder}`).sort();
const noticeText = (c: SiteController) => c.siteNotice()?.texte ?? null;
const T = (...ids: string[]) => ids.map((id) => ({ kind: 'terrain' as const, id }));

describe('the site controller', () => {
  it('moves three terrains from two folders out of folders, and Undo puts each back in its own', async () => {
    const h = await harness({ terrains: [terrain('a'), terrain('b'), terrain('c')] });
    await seedFolder(h.projectId, 'f1');
    await seedFolder(h.projectId, 'f2', null, 2);
    await seedFiling(h.projectId, [['terrain', 'a', 'f1'], ['terrain', 'b', 'f1'], ['terrain', 'c', 'f2']]);
    h.c.reload();
    await h.c.settled();

    h.c.onItemsMove(T('a', 'b', 'c'), null);
    expect(noticeText(h.c)).toBe('Moved 3 terrains out of their folders');
    expect(shownFiling(h.c)).toEqual([]);
    await h.c.settled();
    expect(await filed(h.projectId)).toEqual([]);

    h.c.siteNotice()!.onUndo!();
    expect(noticeText(h.c)).toBe('Undone · Moved 3 terrains out of their folders');
    await h.c.settled();
    expect(await filed(h.projectId)).toEqual(['terrain:a→f1', 'terrain:b→f1', 'terrain:c→f2']);
    expect(shownFiling(h.c)).toEqual(['terrain:a→f1', 'terrain:b→f1', 'terrain:c→f2']);

    h.c.onSiteRedo();
    expect(noticeText(h.c)).toBe('Redone · Moved 3 terrains out of their folders');
    await h.c.settled();
    expect(await filed(h.projectId)).toEqual([]);
  });

  it.each([
    [[['terrain', 'a', 'f1']], T('a'), 'f2', 'Moved Terrain a to Two'],
    [[['terrain', 'a', 'f1'], ['terrain', 'b', 'f1']], T('a', 'b'), null, 'Moved 2 terrains out of One'],
    [[], [...T('a'), { kind: 'measurement' as const, id: 'm' }], 'f1', 'Moved 2 items to One'],
  ] as const)('words a move from %j as "%s"', async (rows, refs, target, text) => {
    const h = await harness({ terrains: [terrain('a'), terrain('b')], measurements: [measurement('m', 'a')] });
    await seedFolder(h.projectId, 'f1', null, 1, 'One');
    await seedFolder(h.projectId, 'f2', null, 2, 'Two');
    await seedFiling(h.projectId, rows as unknown as [string, string, string][]);
    h.c.reload();
    await h.c.settled();
    h.c.onItemsMove([...refs], target);
    expect(noticeText(h.c)).toBe(text);
  });

  it('deletes an unnamed new folder cancelled in its rename without a notice or step; a name instead reads as its creation', async () => {
    const h = await harness();
    const first = await h.c.onSiteFolderCreate({ parentId: null, refs: [] });
    expect(noticeText(h.c)).toBeNull();
    h.c.onSiteFolderDelete(first!);
    await h.c.settled();
    expect(noticeText(h.c)).toBeNull();
    expect(h.c.canUndo()).toBe(false);
    expect(await folderRows(h.projectId)).toEqual([]);

    const second = await h.c.onSiteFolderCreate({ parentId: null, refs: [] });
    h.c.onSiteFolderRename(second!, '  Wreck   north ');
    expect(noticeText(h.c)).toBe('Created folder Wreck north');
    await h.c.settled();
    expect(await folderRows(h.projectId)).toEqual([`${second}=Wreck north`]);
    // One step: undoing it takes the folder away.
    h.c.onSiteUndo();
    await h.c.settled();
    expect(await folderRows(h.projectId)).toEqual([]);
    expect(h.c.canUndo()).toBe(false);
    h.c.onSiteRedo();
    await h.c.settled();
    expect(await folderRows(h.projectId)).toEqual([`${second}=Wreck north`]);
  });

  it('names a new folder after its siblings and files the refs given', async () => {
    const h = await harness({ terrains: [terrain('a')] });
    await seedFolder(h.projectId, 'f1', null, 1, 'New folder');
    h.c.reload();
    await h.c.settled();
    const id = await h.c.onSiteFolderCreate({ parentId: null, refs: T('a', 'a') });
    expect(h.c.folders().find((f) => f.id === id)?.name).toBe('New folder 2');
    expect(noticeText(h.c)).toBe('Created folder New folder 2 with 1 terrain');
    await h.c.settled();
    expect(await filed(h.projectId)).toEqual([`terrain:a→${id}`]);
  });

  it('keeps twenty steps, drops the oldest, and empties redo on a new action', async () => {
    const h = await harness();
    await seedFolder(h.projectId, 'f', null, 1, 'Name 0');
    h.c.reload();
    await h.c.settled();
    for (let n = 1; n <= 21; n += 1) h.c.onSiteFolderRename('f', `Name ${n}`);
    await h.c.settled();
    for (let n = 0; n < 21; n += 1) h.c.onSiteUndo();
    await h.c.settled();
    // The first rename fell off the stack: it is never undone.
    expect(await folderRows(h.projectId)).toEqual(['f=Name 1']);
    expect(h.c.canRedo()).toBe(true);
    h.c.onSiteRedo();
    await h.c.settled();
    expect(await folderRows(h.projectId)).toEqual(['f=Name 2']);
    h.c.onSiteFolderRename('f', 'Other');
    expect(h.c.canRedo()).toBe(false);
  });

  it('leaves items where they are, silently, when undoing a move whose old folder was deleted since', async () => {
    const h = await harness({ terrains: [terrain('a')] });
    await seedFolder(h.projectId, 'f1');
    await seedFolder(h.projectId, 'f2', null, 2);
    await seedFiling(h.projectId, [['terrain', 'a', 'f1']]);
    h.c.reload();
    await h.c.settled();
    h.c.onItemsMove(T('a'), 'f2');
    await h.c.settled();
    await db().execute("DELETE FROM site_folders WHERE id = 'f1'");
    h.c.reload();
    await h.c.settled();
    h.c.onSiteUndo();
    await h.c.settled();
    expect(await filed(h.projectId)).toEqual(['terrain:a→f2']);
    expect(shownFiling(h.c)).toEqual(['terrain:a→f2']);
    expect(h.c.pendingWrites).toBe(0);
    expect(h.calls.announce).toEqual([]);
  });

  it('deletes a folder with its two terrains when ticked, leaving its dive in Dives and unfiling the terrains’ measurements', async () => {
    const h = await harness({
      terrains: [terrain('a'), terrain('b')],
      measurements: [measurement('m', 'a')],
      dives: [{ id: 'd', traces: [{ id: 'tr' }] }],
    });
    await seedFolder(h.projectId, 'f', null, 1, 'Reef');
    await seedFolder(h.projectId, 'g', null, 2, 'Other');
    await seedFiling(h.projectId, [['terrain', 'a', 'f'], ['terrain', 'b', 'f'], ['plongee', 'tr', 'f'], ['measurement', 'm', 'g']]);
    h.c.reload();
    await h.c.settled();
    h.c.onSiteFolderDelete('f');
    const texts = h.c.folderDialog()!.texts;
    expect(texts).toMatchObject({
      titre: 'Delete folder “Reef”?',
      texte: 'Its 3 items go back to their families.',
      caseACocher: 'Also delete its 2 terrains',
      avertissement: "This can't be undone. Their photos and files are removed too. Deleting a terrain also deletes its measurements. Its dive goes back to Dives.",
      boutonAvec: 'Delete folder and 2 terrains',
    });
    h.c.answerFolderDialog(true);
    await h.c.settled();
    expect(h.calls.deleted).toEqual(['terrain:a', 'terrain:b']);
    expect(await filed(h.projectId)).toEqual([]);
    expect(await folderRows(h.projectId)).toEqual(['g=Other']);
    expect(noticeText(h.c)).toBe('Deleted folder Reef and 2 terrains');
  });

  it('deletes a folder without its items as a step that Undo restores with its members', async () => {
    const h = await harness({ terrains: [terrain('a')], measurements: [measurement('m', 'a')] });
    await seedFolder(h.projectId, 'f', null, 1, 'Reef');
    await seedFolder(h.projectId, 's', 'f', 1, 'Sub');
    await seedFiling(h.projectId, [['terrain', 'a', 'f'], ['measurement', 'm', 's']]);
    h.c.reload();
    await h.c.settled();
    h.c.onSiteFolderDelete('f');
    expect(h.c.folderDialog()!.texts.texte).toBe('Its 2 items go back to their families. Its subfolder goes too.');
    h.c.answerFolderDialog(false);
    expect(noticeText(h.c)).toBe('Deleted folder Reef · 2 items back in their families');
    expect(h.c.folders()).toEqual([]);
    await h.c.settled();
    expect(await folderRows(h.projectId)).toEqual([]);
    h.c.onSiteUndo();
    await h.c.settled();
    expect(await folderRows(h.projectId)).toEqual(['f=Reef', 's<f=Sub']);
    expect(await filed(h.projectId)).toEqual(['measurement:m→s', 'terrain:a→f']);
  });

  it('files two terrains of one wizard run into the folder "Add to this folder" came from, with one notice', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    const h = await harness({ terrains: [terrain('old')] });
    await seedFolder(h.projectId, 'f', null, 1, 'Reef');
    h.c.reload();
    await h.c.settled();
    h.c.onFolderAdd('f', 'terrain');
    expect(h.calls.added).toEqual(['terrain']);
    h.world.active = { terrain: true };
    h.refresh();
    vi.advanceTimersByTime(1000);
    h.world.terrains = [...h.world.terrains, terrain('n1'), terrain('n2')];
    h.refresh();
    vi.advanceTimersByTime(60_000);
    h.world.active = {};
    h.refresh();
    vi.advanceTimersByTime(3500);
    // Ended: a later terrain stays where it lands.
    h.world.terrains = [...h.world.terrains, terrain('late')];
    h.refresh();
    expect(noticeText(h.c)).toBe('Added 2 terrains to Reef');
    await h.c.settled();
    expect(await filed(h.projectId)).toEqual(['terrain:n1→f', 'terrain:n2→f']);
  });

  it('puts the filing back and says why when a move cannot be written', async () => {
    const h = await harness({ terrains: [terrain('a'), terrain('b')] });
    await seedFolder(h.projectId, 'f', null, 1, 'Reef');
    h.c.reload();
    await h.c.settled();
    await withTrigger(
      "CREATE TRIGGER refuse_filing BEFORE INSERT ON site_folder_items BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
      'refuse_filing',
      async () => {
        h.c.onItemsMove(T('a', 'b'), 'f');
        expect(shownFiling(h.c)).toEqual(['terrain:a→f', 'terrain:b→f']);
        await h.c.settled();
      },
    );
    expect(noticeText(h.c)).toMatch(/^Couldn't move 2 terrains · .*disk is full/);
    expect(shownFiling(h.c)).toEqual([]);
    expect(h.c.canUndo()).toBe(false);
    expect(await filed(h.projectId)).toEqual([]);
  });

  it('undoes a placement from its own notice, deeper in the stack, never writing a third level', async () => {
    const h = await harness();
    await seedFolder(h.projectId, 'a', null, 1, 'A');
    await seedFolder(h.projectId, 'b', 'a', 1, 'B');
    await seedFolder(h.projectId, 'c', null, 2, 'C');
    h.c.reload();
    await h.c.settled();
    h.c.onSiteFolderPlace('b', null, null);
    expect(noticeText(h.c)).toBe('Moved folder B to the top level');
    const moveB = h.c.siteNotice()!;
    await h.c.settled();
    h.c.onSiteFolderPlace('a', 'c', null);
    expect(noticeText(h.c)).toBe('Moved folder A into C');
    await h.c.settled();
    moveB.onUndo!();
    await h.c.settled();
    // A is nested now: B goes back to the top level rather than under it.
    expect(await folderRows(h.projectId)).toEqual(['a<c=A', 'b=B', 'c=C']);
    // The deeper step left both stacks; A's move is still the one to undo.
    h.c.onSiteUndo();
    await h.c.settled();
    expect(await folderRows(h.projectId)).toEqual(['a=A', 'b=B', 'c=C']);
    expect(h.c.canUndo()).toBe(false);
  });

  it.each([
    ['a folder into itself', 'a', 'a', "A folder can't go inside itself"],
    ['a folder with a subfolder under another', 'a', 'c', 'Folders go two levels deep'],
  ])('refuses %s with the reason as its notice', async (_, id, parent, text) => {
    const h = await harness();
    await seedFolder(h.projectId, 'a', null, 1, 'A');
    await seedFolder(h.projectId, 'b', 'a', 1, 'B');
    await seedFolder(h.projectId, 'c', null, 2, 'C');
    h.c.reload();
    await h.c.settled();
    h.c.onSiteFolderPlace(id, parent, null);
    expect(noticeText(h.c)).toBe(text);
    expect(h.c.canUndo()).toBe(false);
  });

  // The project window hands no dives or points: the controller's lookups must still be built
  // once per change of the records, not once per item, or a large move stalls the window.
  it.each([
    ['moving them into a folder', (h: Harness, refs: MeasurementRefs) => h.c.onItemsMove(refs, 'f')],
    ['undoing that move', (h: Harness, refs: MeasurementRefs) => (h.c.onItemsMove(refs, 'f'), (reads.n = 0), h.c.onSiteUndo())],
  ])('reads 2,000 measurements a few times, not once each, %s in a window without dives or points', async (_, act) => {
    const h = await harness();
    await seedFolder(h.projectId, 'f', null, 1, 'F');
    const list = Array.from({ length: 2000 }, (_, i) => measurement(`m${i}`, 't1'));
    const field = { toggle: () => undefined, get records() {
      reads.n += 1;
      return list;
    } };
    h.refresh({ kinds: { measurement: field }, plongees: undefined, pois: undefined });
    h.c.reload();
    await h.c.settled();
    const refs = list.map((m) => ({ kind: 'measurement' as const, id: m.id }));
    reads.n = 0;
    act(h, refs);
    await h.c.settled();
    expect(reads.n).toBeLessThan(20);
    expect(h.c.filing()).toBe(h.c.filing());
  });
});

describe('the filing of points', () => {
  it('keeps its map while the points keep their folders, and follows a point moved to another', async () => {
    const h = await harness();
    await seedFolder(h.projectId, 'f1');
    h.c.reload();
    await h.c.settled();
    const points = [{ id: 'a', folderId: 'f1' }, { id: 'b', folderId: null }];
    h.refresh({ pois: points });
    const first = h.c.filing();
    h.refresh({ pois: [points[0], { ...points[1], name: 'typed' }] });
    expect(h.c.filing()).toBe(first);
    h.refresh({ pois: [points[0], { ...points[1], folderId: 'f1' }] });
    expect(shownFiling(h.c)).toEqual(['poi:a→f1', 'poi:b→f1']);
  });
});

type Harness = Awaited<ReturnType<typeof harness>>;
type MeasurementRefs = { kind: 'measurement'; id: string }[];
const reads = { n: 0 };

describe('the write queue of the site controller', () => {
  // Holds every statement matching `pattern` until released.
  function hold(pattern: RegExp) {
    const database = db();
    const original = database.execute.bind(database);
    const originalSelect = database.select.bind(database);
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    let on = true;
    vi.spyOn(database, 'execute').mockImplementation(async (query, values) => {
      if (on && pattern.test(query)) await gate;
      return original(query, values);
    });
    vi.spyOn(database, 'select').mockImplementation(async (query, values) => {
      if (on && pattern.test(query)) await gate;
      return originalSelect(query, values);
    });
    return () => {
      on = false;
      release();
    };
  }
  const placementReads = () => db().statements.filter((s) => /^SELECT[\s\S]*FROM site_folder_items/.test(s.query.trim())).length;

  it('puts a forced reload off while writes wait and runs it once after the last', async () => {
    const h = await harness({ terrains: [terrain('a'), terrain('b')] });
    await seedFolder(h.projectId, 'f', null, 1, 'Reef');
    h.c.reload();
    await h.c.settled();
    const release = hold(/^\s*INSERT INTO site_folder_items/);
    h.c.onItemsMove(T('a'), 'f');
    h.c.onItemsMove(T('b'), 'f');
    h.c.reload();
    const before = placementReads();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(shownFiling(h.c)).toEqual(['terrain:a→f', 'terrain:b→f']);
    release();
    await h.c.settled();
    expect(placementReads() - before).toBe(1);
    expect(shownFiling(h.c)).toEqual(['terrain:a→f', 'terrain:b→f']);
    expect(await filed(h.projectId)).toEqual(['terrain:a→f', 'terrain:b→f']);
  });

  it('still shows a new folder after its write and before the reload that follows it', async () => {
    const h = await harness();
    const release = hold(/^\s*SELECT[\s\S]*FROM site_folder_items/);
    const created = h.c.onSiteFolderCreate({ parentId: null, refs: [], name: 'Wreck' });
    const id = await created;
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(h.c.folders().map((f) => f.name)).toEqual(['Wreck']);
    release();
    await h.c.settled();
    expect(h.c.folders().map((f) => f.id)).toEqual([id]);
  });

  it('does nothing with a job queued for the project the window has left', async () => {
    const h = await harness({ terrains: [terrain('a'), terrain('b')] });
    await seedFolder(h.projectId, 'f', null, 1, 'Reef');
    h.c.reload();
    await h.c.settled();
    // Made first: a write held inside its transaction holds the connection too.
    const other = await project();
    const release = hold(/^\s*INSERT INTO site_folder_items/);
    h.c.onItemsMove(T('a'), 'f');
    h.c.onItemsMove(T('b'), 'f');
    await new Promise((resolve) => setTimeout(resolve, 20));
    h.refresh({ projectId: other });
    release();
    await h.c.settled();
    // The write under way finishes; the one still waiting never runs.
    expect(await filed(h.projectId)).toEqual(['terrain:a→f']);
    expect(h.c.folders()).toEqual([]);
    expect(noticeText(h.c)).toBeNull();
  });
});

describe('deleting items from the site list', () => {
  it('asks in the list’s words, then deletes terrains first and what lay on them with them', async () => {
    const h = await harness({
      terrains: [terrain('a'), terrain('b')],
      measurements: [measurement('m1', 'a'), measurement('m2', 'b')],
      imagery: [image('i', 'a')],
    });
    await seedFolder(h.projectId, 'f', null, 1, 'Reef');
    await seedFiling(h.projectId, [['measurement', 'm1', 'f'], ['imagery', 'i', 'f'], ['measurement', 'm2', 'f']]);
    h.c.reload();
    await h.c.settled();
    h.failing.add('b');
    h.c.onItemsDelete([...T('a', 'b'), { kind: 'plongee', id: 'd' }, { kind: 'measurement', id: 'm2' }]);
    await vi.waitFor(() => expect(h.calls.confirm).toHaveLength(1));
    expect(h.calls.confirm[0]).toMatchObject({
      titre: 'Delete 3 items?',
      libelle: 'Delete 3 items',
      message:
        "2 terrains and 1 measurement are removed from the project. Deleting a terrain also deletes its measurements, and the 1 imagery layer draped on them. Your original files are not touched. This can't be undone.",
    });
    h.calls.confirm[0].faire();
    expect(noticeText(h.c)).toBe('Deleted 3 items');
    await h.c.settled();
    // b refused: its measurement is deleted on its own; a's image went with a.
    expect(h.calls.deleted).toEqual(['terrain:a', 'terrain:b', 'measurement:m2']);
    expect(await filed(h.projectId)).toEqual([]);
  });
});
