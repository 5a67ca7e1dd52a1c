import { afterAll, describe, expect, it, vi } from 'vitest';
import { nodeHost } from '../testing/nodeHost';
import { getDatabase } from '../db/connection';
import { dbDeleteDatasetRows, dbInsertDataset } from './datasets';
import { dbInsertModelAsset, dbInsertModelInstance } from './models';
import { dbInsertPoi, dbInsertPoiAttachment } from './pois';
import { dbDeleteProjectRows, dbInsertProject } from './projects';
import { dbInsertMeasurement } from './measurements';
import { dbInsertCameraPath } from './cameraPaths';
import { dbInsertCoverageFootprints } from './coverage';
import { dbInsertCtdCast } from './ctdCasts';
import { dbInsertImageryLayer, dbInsertVectorLayer } from './layers';
import { dbInsertPoiType } from './poiTypes';
import { dbInsertSiteFolder, dbUpsertSiteFolderItems } from './siteFolders';
import { dbInsertTrace, dbInsertTraceCheckpoint } from './traces';
import { dbDeleteVehicleRows, dbInsertSensor, dbInsertVehicle, dbUpsertTelemetryWiring } from './vehicles';

vi.mock('../../shell/bridge', async () => (await import('../testing/nodeHost')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const TABLES = [
  'projects', 'datasets', 'pois', 'poi_attachments', 'site_folders', 'poi_types', 'site_folder_items', 'measurements',
  'model_assets', 'model_instances', 'vehicles', 'sensors', 'vehicle_telemetry_wiring', 'rov_traces',
  'rov_trace_checkpoints', 'ctd_casts', 'camera_paths', 'coverage_footprints', 'imagery_layers', 'vector_layers',
];

// One row in every table, all tied to one project; ids carry the tag.
async function seedProject(tag: string) {
  const project = await dbInsertProject(`Project ${tag}`, '');
  const p = project.id;
  const id = (kind: string) => `${kind}-${tag}`;
  await dbInsertDataset({
    id: id('d'), project_id: p, name: 'reef.xyz', source_path: 'x', format: 'xyz', delimiter: 'comma', has_header: 0,
    lon_column: 0, lat_column: 1, elevation_column: 2, coordinate_system_kind: 'wgs84', point_count: 4, elevation_sign: 'elevation', visible: 1,
  });
  await dbInsertPoi({
    id: id('poi'), project_id: p, name: 'Wreck', comment: '', latitude: 1, longitude: 2, elevation: -3, vertical_mode: 'terrain',
    vertical_offset: 0, source_dataset_id: id('d'), tags: '[]', color: '#fff', visible: 1,
  });
  await dbInsertPoiAttachment({ id: id('att'), poi_id: id('poi'), type: 'photo', original_filename: 'a.jpg', project_path: 'p', mime_type: 'image/jpeg' });
  await dbInsertSiteFolder({ id: id('folder'), project_id: p, family: 'site', parent_id: null, name: 'F', sort_order: 0 });
  await dbInsertPoiType({ id: id('type'), project_id: p, code: 'W', label: 'Wreck', color: '#f00', sort_order: 0, archived: 0 });
  await dbUpsertSiteFolderItems(p, [{ kind: 'trace', id: id('trace'), folderId: id('folder') }]);
  await dbInsertMeasurement({ id: id('m'), project_id: p, type: 'distance', name: null, layer_id: id('d'), points: '[]', result: '{}', visible: 1 });
  await dbInsertModelAsset({ id: id('asset'), project_id: p, name: 'ROV', original_filename: 'rov.glb', format: 'glb', project_path: 'p', file_size_bytes: 10 });
  await dbInsertModelInstance({
    id: id('inst'), project_id: p, model_asset_id: id('asset'), name: 'Frame', source_layer_id: id('d'), latitude: 1, longitude: 2,
    elevation: 0, vertical_mode: 'terrain', vertical_offset: 0, heading_deg: 0, pitch_deg: 0, roll_deg: 0, display_scale: 1, visible: 1,
  });
  await dbInsertVehicle({ id: id('veh'), project_id: p, name: 'ROV 1', type: 'rov', model_asset_id: id('asset'), color: '#3b82f6' });
  await dbInsertSensor({ id: id('sensor'), vehicle_id: id('veh'), sensor_type: 'camera', name: 'Cam', mount_transform: '{}', config: '{}' });
  await dbUpsertTelemetryWiring({ vehicle_id: id('veh'), transport: '{}', simulator: null, updated_at: 'now' });
  await dbInsertTrace({ id: id('trace'), project_id: p, name: 'Dive', points: '[]', vehicle_id: id('veh') });
  await dbInsertTraceCheckpoint({ id: id('cp'), project_id: p, vehicle_id: id('veh'), session_id: id('s'), seq: 0, first_timestamp_ms: 1, points: '[]' });
  await dbInsertCtdCast({
    id: id('ctd'), project_id: p, source_file_name: 'c.txt', cruise: 'C', station: 'S', recorded_at: 'now', latitude: 1, longitude: 2,
    depth_min: 0, depth_max: 10, sample_count: 1, samples: '[]', visible: 1, kind: 'profile',
  });
  await dbInsertCameraPath({ id: id('cam'), project_id: p, name: 'Fly', keyframes: '[]' });
  await dbInsertCoverageFootprints([{ id: id('fp'), project_id: p, vehicle_id: id('veh'), seq: 0, timestamp_ms: 1, corners: '[]', connected_to_prev: 1 }]);
  await dbInsertImageryLayer({
    id: id('img'), project_id: p, source_layer_id: id('d'), name: 'Img', original_filename: 'i.tif', kind: 'rgb', project_path: 'p',
    bounds_west: 0, bounds_south: 0, bounds_east: 1, bounds_north: 1, opacity: 1, visible: 1,
  });
  await dbInsertVectorLayer({
    id: id('vec'), project_id: p, source_layer_id: id('d'), name: 'Vec', original_filename: 'v.shp', geometry_type: 'point', project_path: 'p',
    source_crs: null, bounds_west: 0, bounds_south: 0, bounds_east: 1, bounds_north: 1, features: '[]', color: '#e8b83c', opacity: 1, visible: 1,
  });
  return { project: p, id };
}

async function rowsOf(table: string): Promise<Record<string, unknown>[]> {
  return nodeHost.database().select(`SELECT * FROM ${table}`);
}

async function counts(): Promise<Record<string, number>> {
  const out: Record<string, number> = {};
  for (const table of TABLES) out[table] = (await rowsOf(table)).length;
  return out;
}

describe('the delete cascades', () => {
  it('a project delete removes every row of that project in all twenty tables and leaves the other project whole', async () => {
    const a = await seedProject('A');
    await seedProject('B');
    const everyTableOnce = Object.fromEntries(TABLES.map((t) => [t, 2]));
    expect(await counts()).toEqual(everyTableOnce);
    const bRowsBefore = await Promise.all(TABLES.map(async (t) => (await rowsOf(t)).filter((r) => JSON.stringify(r).includes('-B"') || JSON.stringify(r).includes('Project B'))));

    const before = nodeHost.database().statements.length;
    await dbDeleteProjectRows(a.project);
    expect(nodeHost.database().statements.length - before).toBe(20);

    expect(await counts()).toEqual(Object.fromEntries(TABLES.map((t) => [t, 1])));
    for (const [i, table] of TABLES.entries()) {
      const left = await rowsOf(table);
      expect(JSON.stringify(left), table).not.toContain('-A"');
      expect(left, table).toEqual(bRowsBefore[i]);
    }
  });

  it('a terrain delete drops its measurements, draped layers and dataset row, and clears the references of points and placed models', async () => {
    const t = await seedProject('T');
    await dbDeleteDatasetRows(t.id('d'));
    const db = nodeHost.database();
    expect(await db.select('SELECT id FROM datasets WHERE id = $1', [t.id('d')])).toEqual([]);
    expect(await db.select('SELECT id FROM measurements WHERE layer_id = $1', [t.id('d')])).toEqual([]);
    expect(await db.select('SELECT source_dataset_id FROM pois WHERE id = $1', [t.id('poi')])).toEqual([{ source_dataset_id: null }]);
    expect(await db.select('SELECT source_layer_id FROM model_instances WHERE id = $1', [t.id('inst')])).toEqual([{ source_layer_id: null }]);
    // Imagery and shapefiles draped on it go in the same transaction.
    expect(await db.select('SELECT id FROM imagery_layers WHERE id = $1', [t.id('img')])).toEqual([]);
    expect(await db.select('SELECT id FROM vector_layers WHERE id = $1', [t.id('vec')])).toEqual([]);
  });

  it('a terrain delete that fails midway leaves every row as it was, and calls made meanwhile wait for its end', async () => {
    const t = await seedProject('F');
    const db = nodeHost.database();
    const snapshot = async () =>
      JSON.stringify([
        await db.select('SELECT id FROM measurements WHERE layer_id = $1', [t.id('d')]),
        await db.select('SELECT id FROM imagery_layers WHERE source_layer_id = $1', [t.id('d')]),
        await db.select('SELECT source_dataset_id FROM pois WHERE id = $1', [t.id('poi')]),
        await db.select('SELECT id FROM datasets WHERE id = $1', [t.id('d')]),
      ]);
    const before = await snapshot();
    await db.execute(`CREATE TRIGGER keep_datasets BEFORE DELETE ON datasets BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END`);
    try {
      const shared = await getDatabase();
      const deleting = dbDeleteDatasetRows(t.id('d'), t.project);
      // Issued while the deletion runs: must neither land inside it nor see its half.
      const seen = shared.select<{ n: number }>('SELECT COUNT(*) AS n FROM measurements WHERE layer_id = $1', [t.id('d')]);
      await expect(deleting).rejects.toThrow('disk I/O error');
      expect((await seen)[0].n).toBeGreaterThan(0);
      expect(await snapshot()).toBe(before);
    } finally {
      await db.execute('DROP TRIGGER keep_datasets');
    }
  });

  it('a vehicle delete drops its footprints, sensors and wiring and keeps its tracks unassigned', async () => {
    const v = await seedProject('V');
    await dbDeleteVehicleRows(v.id('veh'));
    const db = nodeHost.database();
    for (const [table, column] of [['vehicles', 'id'], ['sensors', 'vehicle_id'], ['vehicle_telemetry_wiring', 'vehicle_id'], ['coverage_footprints', 'vehicle_id']]) {
      expect(await db.select(`SELECT * FROM ${table} WHERE ${column} = $1`, [v.id('veh')]), table).toEqual([]);
    }
    expect(await db.select('SELECT vehicle_id FROM rov_traces WHERE id = $1', [v.id('trace')])).toEqual([{ vehicle_id: null }]);
    expect(await db.select('SELECT vehicle_id FROM rov_trace_checkpoints WHERE id = $1', [v.id('cp')])).toEqual([{ vehicle_id: v.id('veh') }]);
  });
});
