import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { nodeHost } from '../testing/nodeHost';
import { dbInsertDataset, dbSelectDatasets } from './datasets';
import { dbInsertCoverageFootprints, dbSelectNextCoverageSeq } from './coverage';
import { dbInsertPoi, dbRenamePoisBulk, dbSelectPoiNames, dbSelectPois, dbUpdatePoisBulk } from './pois';
import { dbGrowProjectExtent, dbInsertProject, dbSelectProject, dbSetProjectFrameOriginIfUnset, dbUpdateProjectLighting } from './projects';
import { dbReorderPoiTypes, dbInsertPoiType, dbSelectPoiTypes } from './poiTypes';
import { dbDeleteItemsOfFolders, dbDeleteSiteFolderItems, dbSelectSiteFolderItems, dbUpsertSiteFolderItems } from './siteFolders';
import { dbInsertVehicle, dbSelectVehicles } from './vehicles';
import { dbUpdateCameraPath } from './cameraPaths';
import { dbInsertModelInstance } from './models';

vi.mock('../../shell/bridge', async () => (await import('../testing/nodeHost')).bridgeOnNode());
afterAll(() => nodeHost.reset());

let projectId: string;
beforeAll(async () => {
  projectId = (await dbInsertProject('Statements', '')).id;
});

// The statements starting with `prefix` that a call sent to the database.
async function statementsOf(call: () => Promise<unknown>, prefix: string): Promise<{ query: string; values: readonly unknown[] }[]> {
  const db = nodeHost.database();
  const start = db.statements.length;
  await call();
  return db.statements.slice(start).filter((s) => s.query.startsWith(prefix));
}

const poi = (id: string, name: string, extra: Record<string, unknown> = {}) => ({
  id, project_id: projectId, name, comment: '', latitude: 0, longitude: 0, elevation: 0, vertical_mode: 'terrain',
  vertical_offset: 0, tags: '[]', color: '#fff', visible: 1, ...extra,
});

describe('filing and unfiling site items', () => {
  it('files 151 items with two statements and a twice-filed item lands in the later folder', async () => {
    const items = Array.from({ length: 151 }, (_, i) => ({ kind: 'trace', id: `t${i}`, folderId: 'f1' }));
    items.push({ kind: 'trace', id: 't0', folderId: 'f2' });
    const inserts = await statementsOf(() => dbUpsertSiteFolderItems(projectId, items), 'INSERT INTO site_folder_items');
    expect(inserts.map((s) => s.values.length)).toEqual([2 + 150 * 3, 2 + 3]);
    // The collapsed entry kept its first position.
    expect(inserts[0].values.slice(2, 5)).toEqual(['trace', 't0', 'f2']);
    const rows = await dbSelectSiteFolderItems<{ item_id: string; folder_id: string; sort: null }>(projectId);
    expect(rows).toHaveLength(151);
    expect(rows.find((r) => r.item_id === 't0')).toMatchObject({ folder_id: 'f2', sort: null });
  });

  it('unfiles 1,001 ids of one kind in three statements and each kind separately', async () => {
    const many = Array.from({ length: 1001 }, (_, i) => ({ kind: 'model', id: `m${i}` }));
    const deletes = await statementsOf(() => dbDeleteSiteFolderItems(projectId, many), 'DELETE FROM site_folder_items');
    expect(deletes.map((s) => s.values.length - 2)).toEqual([500, 500, 1]);

    const mixed = [{ kind: 'trace', id: 't1' }, { kind: 'cast', id: 'c1' }, { kind: 'trace', id: 't1' }, { kind: 'trace', id: 't2' }];
    const perKind = await statementsOf(() => dbDeleteSiteFolderItems(projectId, mixed), 'DELETE FROM site_folder_items');
    expect(perKind.map((s) => s.values)).toEqual([[projectId, 'trace', 't1', 't2'], [projectId, 'cast', 'c1']]);
    const left = await dbSelectSiteFolderItems<{ item_id: string }>(projectId);
    expect(left.map((r) => r.item_id)).not.toContain('t1');
  });

  it('unfiles everything of some folders and answers the rows removed', async () => {
    await dbUpsertSiteFolderItems(projectId, [{ kind: 'cast', id: 'x1', folderId: 'g1' }, { kind: 'cast', id: 'x2', folderId: 'g2' }]);
    expect(await dbDeleteItemsOfFolders(['g1', 'g2', 'g1'])).toBe(2);
    expect(await dbDeleteItemsOfFolders([])).toBe(0);
  });
});

describe('point statements', () => {
  it('a bulk change writes only the given fields, null included, and answers the rows changed', async () => {
    for (const id of ['b1', 'b2', 'b3', 'b4']) await dbInsertPoi(poi(id, id, { folder_id: 'old', status: 'todo' }));
    expect(await dbUpdatePoisBulk(['b1', 'b2', 'b3'], { visible: 0, folder_id: null })).toBe(3);
    const rows = await dbSelectPois<{ id: string; visible: number; folder_id: string | null; status: string }>(projectId);
    const byId = Object.fromEntries(rows.map((r) => [r.id, r]));
    expect(byId.b1).toMatchObject({ visible: 0, folder_id: null, status: 'todo' });
    expect(byId.b4).toMatchObject({ visible: 1, folder_id: 'old' });
    const none = await statementsOf(async () => {
      expect(await dbUpdatePoisBulk(['b1'], {})).toBe(0);
      expect(await dbUpdatePoisBulk([], { visible: 1 })).toBe(0);
    }, '');
    expect(none).toEqual([]);
  });

  it('renames many points in one statement and matches name prefixes literally', async () => {
    await dbInsertPoi(poi('n1', 'Wreck_1'));
    await dbInsertPoi(poi('n2', 'WreckA'));
    const updates = await statementsOf(() => dbRenamePoisBulk([{ id: 'n1', name: '50%_a' }, { id: 'n2', name: '50xxa' }]), 'UPDATE');
    expect(updates).toHaveLength(1);
    expect((await dbSelectPoiNames(projectId, '50%_')).sort()).toEqual(['50%_a']);
    expect((await dbSelectPoiNames(projectId)).length).toBeGreaterThan(2);
  });

  it('refuses a placed model of a missing asset with the plug-in text', async () => {
    await expect(
      dbInsertModelInstance({ id: 'mi', project_id: projectId, model_asset_id: 'nope', name: 'X', latitude: 0, longitude: 0, elevation: 0, vertical_mode: 'absolute', vertical_offset: 0, heading_deg: 0, pitch_deg: 0, roll_deg: 0, display_scale: 1, visible: 1 }),
    ).rejects.toBe('FOREIGN KEY constraint failed');
  });
});

describe('orders and project fields', () => {
  it('orders rows created in the same millisecond by insertion', async () => {
    const p = (await dbInsertProject('Ties', '')).id;
    const sameTime = '2024-05-01T09:30:00.000Z';
    vi.useFakeTimers({ now: new Date(sameTime), toFake: ['Date'] });
    try {
      for (const id of ['zz', 'aa', 'mm']) {
        await dbInsertDataset({ id, project_id: p, name: id, source_path: 's', format: 'xyz', delimiter: 'comma', has_header: 0, lon_column: 0, lat_column: 1, elevation_column: 2, coordinate_system_kind: 'wgs84', elevation_sign: 'elevation', visible: 1 });
        await dbInsertVehicle({ id: `v-${id}`, project_id: p, name: id, type: 'rov', model_asset_id: null, color: '#fff' });
      }
    } finally {
      vi.useRealTimers();
    }
    expect((await dbSelectDatasets(p)).map((d) => [d.id, d.created_at])).toEqual([['zz', sameTime], ['aa', sameTime], ['mm', sameTime]]);
    expect((await dbSelectVehicles<{ id: string }>(p)).map((v) => v.id)).toEqual(['v-zz', 'v-aa', 'v-mm']);
  });

  it('reorders point types with one statement', async () => {
    for (const [id, order] of [['ta', 0], ['tb', 1], ['tc', 2]] as const) {
      await dbInsertPoiType({ id, project_id: projectId, code: id, label: id, color: '#000', sort_order: order, archived: 0 });
    }
    const updates = await statementsOf(() => dbReorderPoiTypes(projectId, [{ id: 'tc', sortOrder: 0 }, { id: 'ta', sortOrder: 2 }, { id: 'tb', sortOrder: 1 }]), 'UPDATE');
    expect(updates).toHaveLength(1);
    expect((await dbSelectPoiTypes<{ id: string }>(projectId)).map((t) => t.id)).toEqual(['tc', 'tb', 'ta']);
  });

  it.each([
    { name: 'a project without extent takes the box as it is', first: null, box: { minLat: 1, maxLat: 2, minLon: 3, maxLon: 4 }, want: [1, 2, 3, 4] },
    { name: 'a disjoint box widens every bound', first: { minLat: 1, maxLat: 2, minLon: 3, maxLon: 4 }, box: { minLat: -5, maxLat: 9, minLon: -1, maxLon: 8 }, want: [-5, 9, -1, 8] },
    { name: 'each bound is taken on its own', first: { minLat: 1, maxLat: 2, minLon: 3, maxLon: 4 }, box: { minLat: 1.5, maxLat: 5, minLon: 0, maxLon: 3.5 }, want: [1, 5, 0, 4] },
  ])('growing the extent: $name; the centre is the new one', async ({ first, box, want }) => {
    const p = (await dbInsertProject('Extent', '')).id;
    if (first) await dbGrowProjectExtent(p, { lat: 0, lon: 0 }, first);
    await dbGrowProjectExtent(p, { lat: 7, lon: 8 }, box);
    const row = (await dbSelectProject(p))!;
    expect([row.bbox_min_lat, row.bbox_max_lat, row.bbox_min_lon, row.bbox_max_lon]).toEqual(want);
    expect([row.center_lat, row.center_lon]).toEqual([7, 8]);
  });

  it('sets the frame origin only once and leaves updated_at alone, as the lighting does', async () => {
    const p = await dbInsertProject('Origin', '');
    await dbSetProjectFrameOriginIfUnset(p.id, 5, 43);
    await dbSetProjectFrameOriginIfUnset(p.id, 6, 44);
    await dbUpdateProjectLighting(p.id, '{"sun":1}');
    expect(await dbSelectProject(p.id)).toMatchObject({ frame_origin_lon: 5, frame_origin_lat: 43, lighting: '{"sun":1}', updated_at: p.updated_at });
  });

  it('answers the next coverage seq: 0 without footprints, one past the highest otherwise', async () => {
    const v = 'cov-veh';
    await dbInsertVehicle({ id: v, project_id: projectId, name: 'C', type: 'rov', model_asset_id: null, color: '#fff' });
    expect(await dbSelectNextCoverageSeq(projectId, v)).toBe(0);
    await dbInsertCoverageFootprints([0, 1, 2, 3, 4].map((seq) => ({ id: `fp${seq}`, project_id: projectId, vehicle_id: v, seq, timestamp_ms: seq, corners: '[]', connected_to_prev: 1 })));
    expect(await dbSelectNextCoverageSeq(projectId, v)).toBe(5);
  });

  it('fails a camera path update whose row is gone', async () => {
    await expect(dbUpdateCameraPath('gone', 'n', '[]')).rejects.toThrow('This camera path no longer exists.');
  });
});
