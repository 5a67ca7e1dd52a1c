import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, poiMediaDir } from '../../data';
import { nodeHost } from '../../data/testing';
import { fs } from '../../shell/bridge';
import { createDebouncedWriter } from './debouncedWriter';
import { createPoi, deletePoi, deletePois, importPoi, listPois, renamePois, savePoi, updatePois } from './poiStore';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());
beforeEach(() => vi.restoreAllMocks());

const db = () => nodeHost.database();
const log = () => db().statements;

/** Points inserted straight into the table, with an attachment row and a media folder each. */
async function seed(projectId: string, count: number, tagsOf: (i: number) => string[] = () => [], folders = true): Promise<string[]> {
  const ids = Array.from({ length: count }, (_, i) => `${projectId.slice(0, 8)}-${String(i).padStart(5, '0')}`);
  await db().execute('BEGIN');
  for (const [i, id] of ids.entries()) {
    await db().execute(
      `INSERT INTO pois (id, project_id, name, comment, latitude, longitude, elevation, vertical_mode, vertical_offset, tags, color, visible, created_at, updated_at)
       VALUES ($1, $2, $3, '', 43, 5, -40, 'terrain', 0, $4, '#3b82f6', 1, $5, $5)`,
      [id, projectId, `POI ${String(i + 1).padStart(3, '0')}`, JSON.stringify(tagsOf(i)), `2026-01-01T00:00:${String(i % 60).padStart(2, '0')}Z`],
    );
    await db().execute(
      `INSERT INTO poi_attachments (id, poi_id, type, original_filename, project_path, mime_type, created_at) VALUES ($1, $2, 'photo', 'a.jpg', 'x', 'image/jpeg', 'c')`,
      [`att-${id}`, id],
    );
    if (!folders) continue;
    const folder = nodeHost.appDataPath(poiMediaDir(projectId, id));
    mkdirSync(folder, { recursive: true });
    writeFileSync(`${folder}/f.jpg`, 'x');
  }
  await db().execute('COMMIT');
  return ids;
}

const count = async (sql: string, values: string[]) => (await db().select<{ n: number }>(sql, values))[0].n;
const pointsOf = (projectId: string) => count('SELECT COUNT(*) AS n FROM pois WHERE project_id = $1', [projectId]);
const attachmentsOf = (projectId: string) =>
  count('SELECT COUNT(*) AS n FROM poi_attachments a JOIN pois p ON p.id = a.poi_id WHERE p.project_id = $1', [projectId]);

describe('creating and saving points', () => {
  it('inserts every column, numbers names from the listed ones, and reads the row back', async () => {
    const project = await createProject('Points', '');
    const first = await createPoi({ projectId: project.id, latitude: 43.1, longitude: 5.2, elevation: -41, terrainElevation: -40, sourceDatasetId: null });
    const second = await createPoi({
      projectId: project.id, latitude: 43, longitude: 5, elevation: -12, verticalMode: 'absolute', status: 'review', origin: 'vehicle', recordedAt: '2026-01-01T00:00:00.000Z', color: '#a3acb9',
    });
    const insert = log().find((s) => s.query.startsWith('INSERT INTO pois'))!;
    expect(insert.values).toHaveLength(22);
    const [row] = await db().select<Record<string, unknown>>('SELECT * FROM pois WHERE id = $1', [second.id]);
    expect(Object.keys(row)).toHaveLength(22);
    expect([first.name, second.name]).toEqual(['POI 001', 'POI 002']);
    expect(first).toMatchObject({ comment: '', tags: [], color: '#3b82f6', visible: true, verticalMode: 'terrain', verticalOffset: 0, terrainElevation: -40, status: null, origin: null });
    expect(second).toMatchObject({ verticalMode: 'absolute', status: 'review', origin: 'vehicle', recordedAt: '2026-01-01T00:00:00.000Z', color: '#a3acb9' });
    expect((await listPois(project.id)).map((p) => p.id)).toEqual([first.id, second.id]);
    const copy = { ...second, id: 'from-a-bundle', createdAt: '2020-01-01T00:00:00.000Z', updatedAt: '2020-01-02T00:00:00.000Z', folderId: null };
    expect(await importPoi(copy)).toEqual(copy);
  });

  it('saves what the panels edit and never folder, type, status, vehicle, recorded time or origin', async () => {
    const project = await createProject('Saving', '');
    const poi = await createPoi({ projectId: project.id, latitude: 1, longitude: 2, elevation: -3 });
    await db().execute(
      "INSERT INTO site_folders (id, project_id, family, name, parent_id, sort_order, created_at, updated_at) VALUES ('f1', $1, 'site', 'F', NULL, 1, 'c', 'c')",
      [project.id],
    ).catch(() => undefined);
    await db().execute(
      "UPDATE pois SET type_id = 'kept-type', status = 'confirmed', vehicle_id = 'kept-vehicle', recorded_at = 'kept-time', origin = 'seabed' WHERE id = $1",
      [poi.id],
    );
    const [before] = await db().select<Record<string, unknown>>('SELECT folder_id, type_id, status, vehicle_id, recorded_at, origin FROM pois WHERE id = $1', [poi.id]);
    await savePoi({
      ...poi, name: 'Anchor', comment: 'chain', tags: ['iron'], color: '#e5484d', visible: false,
      folderId: 'other', typeId: 'other', status: 'dismissed', vehicleId: 'other', recordedAt: 'other', origin: 'import',
    });
    const [after] = await db().select<Record<string, unknown>>('SELECT folder_id, type_id, status, vehicle_id, recorded_at, origin FROM pois WHERE id = $1', [poi.id]);
    expect(after).toEqual(before);
    expect((await listPois(project.id))[0]).toMatchObject({ name: 'Anchor', comment: 'chain', tags: ['iron'], color: '#e5484d', visible: false, typeId: 'kept-type', status: 'confirmed' });
  });
});

describe('deleting many points', () => {
  it('deletes attachment rows, then point rows, by 500 in one transaction, then the folders 8 at a time', async () => {
    const project = await createProject('Many', '');
    const ids = await seed(project.id, 1200);
    const removals: string[][] = [];
    let group: string[] = [];
    let running = 0;
    const real = fs.remove;
    vi.spyOn(fs, 'remove').mockImplementation(async (path, options) => {
      group.push(path);
      running += 1;
      await new Promise((resolve) => setTimeout(resolve, 0));
      // The group ends when its last removal settles; a removal of the next group never overlaps it.
      running -= 1;
      if (running === 0) {
        removals.push(group);
        group = [];
      }
      return real(path, options);
    });
    const start = log().length;
    await deletePois(project.id, [...ids, ids[0]]);
    const sent = log().slice(start).map((s) => s.query.split(' WHERE')[0].trim());
    expect(sent).toEqual([
      'BEGIN',
      ...Array(3).fill('DELETE FROM poi_attachments'),
      ...Array(3).fill('DELETE FROM pois'),
      'COMMIT',
    ]);
    expect(log().slice(start).filter((s) => s.query.startsWith('DELETE')).map((s) => s.values.length)).toEqual([500, 500, 200, 500, 500, 200]);
    expect(removals.map((g) => g.length)).toEqual(Array(150).fill(8));
    expect(await pointsOf(project.id)).toBe(0);
    expect(existsSync(nodeHost.appDataPath(poiMediaDir(project.id, ids[1199])))).toBe(false);
  });

  it('says how many points kept their files, with the rows gone', async () => {
    const project = await createProject('Stuck files', '');
    const ids = await seed(project.id, 10);
    vi.spyOn(fs, 'remove').mockImplementation(async (path) => {
      if (path.endsWith('0003') || path.endsWith('0007')) throw 'Device or resource busy (os error 16)';
    });
    await expect(deletePois(project.id, ids)).rejects.toThrow(
      'The points are deleted, but the files of 2 of them could not be removed (Device or resource busy (os error 16)).',
    );
    expect([await pointsOf(project.id), await attachmentsOf(project.id)]).toEqual([0, 0]);
  });

  it('leaves every row in place when the second chunk of point deletes fails', async () => {
    const project = await createProject('Aborted', '');
    const ids = await seed(project.id, 700);
    await db().execute(`CREATE TRIGGER stop_second_chunk BEFORE DELETE ON pois WHEN OLD.id = '${ids[650]}' BEGIN SELECT RAISE(ABORT, 'stopped'); END`);
    try {
      await expect(deletePois(project.id, ids)).rejects.toMatch('stopped');
      expect([await pointsOf(project.id), await attachmentsOf(project.id)]).toEqual([700, 700]);
      expect(existsSync(nodeHost.appDataPath(poiMediaDir(project.id, ids[0])))).toBe(true);
    } finally {
      await db().execute('DROP TRIGGER stop_second_chunk');
    }
  });

  it.each([
    ['climbs out', '..'],
    ['holds a slash', 'a/b'],
  ])('refuses an id that %s before anything is deleted', async (_, bad) => {
    const project = await createProject(`Bad id ${bad}`, '');
    const ids = await seed(project.id, 3);
    const start = log().length;
    await expect(deletePois(project.id, [ids[0], bad])).rejects.toThrow(`Invalid identifier for a project path: ${bad}`);
    await expect(deletePoi(project.id, bad)).rejects.toThrow(`Invalid identifier for a project path: ${bad}`);
    expect(log().slice(start).filter((s) => s.kind === 'execute')).toEqual([]);
    expect(await pointsOf(project.id)).toBe(3);
  });

  it('deletes one point with its attachments and its folder', async () => {
    const project = await createProject('One', '');
    const [id, other] = await seed(project.id, 2);
    await deletePoi(project.id, id);
    expect([await pointsOf(project.id), await attachmentsOf(project.id)]).toEqual([1, 1]);
    expect(existsSync(nodeHost.appDataPath(poiMediaDir(project.id, id)))).toBe(false);
    expect(existsSync(nodeHost.appDataPath(poiMediaDir(project.id, other)))).toBe(true);
  });
});

describe('bulk changes and renames', () => {
  it('writes nothing of a bulk change whose second chunk fails', async () => {
    const project = await createProject('Bulk abort', '');
    const ids = await seed(project.id, 700, () => ['sand'], false);
    const before = await db().select('SELECT id, status, visible, tags, updated_at FROM pois WHERE project_id = $1 ORDER BY id', [project.id]);
    await db().execute(`CREATE TRIGGER stop_bulk BEFORE UPDATE ON pois WHEN OLD.id = '${ids[600]}' BEGIN SELECT RAISE(ABORT, 'stopped'); END`);
    try {
      await expect(updatePois(ids, { status: 'confirmed', visible: false, addTags: ['coral'] })).rejects.toMatch('stopped');
    } finally {
      await db().execute('DROP TRIGGER stop_bulk');
    }
    expect(await db().select('SELECT id, status, visible, tags, updated_at FROM pois WHERE project_id = $1 ORDER BY id', [project.id])).toEqual(before);
  });

  it('writes one tag UPDATE per distinct new list, in chunks of 500, and skips unchanged points', async () => {
    const project = await createProject('Tags', '');
    const lists = [['sand'], ['Coral'], ['kelp', 'coral'], []];
    const ids = await seed(project.id, 1000, (i) => lists[i % 4], false);
    const start = log().length;
    await updatePois(ids, { addTags: ['coral '], removeTags: ['KELP'] });
    const tagWrites = log().slice(start).filter((s) => s.query.startsWith('UPDATE pois SET tags'));
    // Per chunk: sand → [sand, coral]; [] → [coral]; [kelp, coral] → [coral]; [Coral] unchanged.
    expect(tagWrites.map((s) => s.values[0])).toEqual(['["sand","coral "]', '["coral "]', '["sand","coral "]', '["coral "]'].map((t) => t.replace(/coral "/g, 'coral"')));
    const stored = await db().select<{ tags: string }>('SELECT tags FROM pois WHERE id IN ($1, $2, $3, $4)', ids.slice(0, 4));
    expect(stored.map((r) => JSON.parse(r.tags))).toEqual([['sand', 'coral'], ['Coral'], ['coral'], ['coral']]);
  });

  it('renames 400 points a statement, the last name per id winning', async () => {
    const project = await createProject('Renames', '');
    const ids = await seed(project.id, 899, undefined, false);
    const pairs = ids.map((id, i) => ({ id, name: `N${i}` }));
    pairs.push({ id: ids[0], name: 'last' });
    const start = log().length;
    await renamePois(pairs);
    const sent = log().slice(start).filter((s) => s.query.startsWith('UPDATE'));
    expect(sent.map((s) => (s.values.length - 1) / 2)).toEqual([400, 400, 99]);
    const names = await db().select<{ id: string; name: string }>('SELECT id, name FROM pois WHERE id IN ($1, $2, $3)', [ids[0], ids[1], ids[898]]);
    expect(Object.fromEntries(names.map((r) => [r.id, r.name]))).toEqual({ [ids[0]]: 'last', [ids[1]]: 'N1', [ids[898]]: 'N898' });
  });
});

describe('the debounced writer', () => {
  it('writes once after a burst, and vider awaits a write already running', async () => {
    vi.useFakeTimers();
    try {
      const written: string[] = [];
      let release!: () => void;
      const writer = createDebouncedWriter<string>(async (value, key) => {
        written.push(`${key}=${value}`);
        if (value === 'slow') await new Promise<void>((resolve) => (release = resolve));
      }, 400);
      writer.planifier('a', '1');
      vi.advanceTimersByTime(300);
      writer.planifier('a', '2');
      writer.planifier('b', 'slow');
      expect(writer.enAttente()).toBe(2);
      vi.advanceTimersByTime(399);
      expect(written).toEqual([]);
      vi.advanceTimersByTime(1);
      await vi.waitFor(() => expect(written).toEqual(['a=2', 'b=slow']));
      writer.planifier('c', '3');
      writer.oublier('c');
      let settled = false;
      const flushed = writer.vider().then(() => (settled = true));
      await Promise.resolve();
      expect(settled).toBe(false);
      release();
      await flushed;
      expect(written).toEqual(['a=2', 'b=slow']);
      expect(writer.enAttente()).toBe(0);
    } finally {
      vi.useRealTimers();
    }
  });
});
