import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NodeDatabase } from '../testing/nodeDatabase';
import { writeOldDatabase } from '../testing/oldDatabase';
import { BACKFILL_COLORS, runSchema } from './schema';
import type { SqlDatabase } from './sqlDatabase';

vi.mock('../../shell/bridge', async () => (await import('../testing/nodeHost')).bridgeOnNode());

let dir: string;
let file: string;
beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), 'velmora-schema-'));
  file = path.join(dir, 'velmora3.db');
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

type Column = { name: string; type: string; notnull: number; dflt_value: string | null };

const columns = (db: NodeDatabase, table: string) => db.select<Column>(`PRAGMA table_info(${table})`);

// Everything a schema run could change, to compare two states of one file.
async function snapshot(db: NodeDatabase) {
  const schema = await db.select('SELECT type, name, sql FROM sqlite_master ORDER BY name');
  const vehicles = await db.select('SELECT * FROM vehicles ORDER BY id');
  return { schema, vehicles };
}

describe('the schema on a new database', () => {
  it('creates the twenty tables in order, their late columns and the seven indexes', async () => {
    const db = new NodeDatabase(file);
    await runSchema(db);
    const tables = await db.select<{ name: string }>("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    expect(tables.map((t) => t.name)).toEqual([
      'projects', 'datasets', 'pois', 'poi_attachments', 'site_folders', 'poi_types', 'site_folder_items',
      'measurements', 'model_assets', 'model_instances', 'vehicles', 'sensors', 'vehicle_telemetry_wiring',
      'rov_traces', 'rov_trace_checkpoints', 'ctd_casts', 'camera_paths', 'coverage_footprints', 'imagery_layers',
      'vector_layers',
    ]);
    const indexes = await db.select<{ name: string }>(
      "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY name",
    );
    expect(indexes).toHaveLength(7);
    const projectColumns = (await columns(db, 'projects')).map((c) => c.name);
    expect(projectColumns.slice(-3)).toEqual(['lighting', 'frame_origin_lon', 'frame_origin_lat']);
    const datasetColumns = (await columns(db, 'datasets')).map((c) => c.name);
    // format is in the base table, so the late step leaves it where it is.
    expect(datasetColumns).toHaveLength(18);
    expect(datasetColumns.slice(-6)).toEqual(['coordinate_system_kind', 'utm_zone', 'utm_hemisphere', 'style', 'elevation_sign', 'visible']);
    expect((await columns(db, 'rov_traces')).map((c) => c.name).slice(-4)).toEqual([
      'video_path', 'video_offset_ms', 'video_source_kind', 'vehicle_id',
    ]);
  });

  it('refuses a placed model whose asset does not exist, with the database text', async () => {
    const db = new NodeDatabase(file);
    await runSchema(db);
    await db.execute("INSERT INTO projects (id, name, created_at, updated_at) VALUES ('p', 'P', 'x', 'x')");
    await expect(
      db.execute(
        `INSERT INTO model_instances (id, project_id, model_asset_id, name, latitude, longitude, elevation, vertical_mode,
         created_at, updated_at) VALUES ('m', 'p', 'missing', 'M', 0, 0, 0, 'absolute', 'x', 'x')`,
      ),
    ).rejects.toBe('FOREIGN KEY constraint failed');
  });
});

describe('the schema on an old database', () => {
  it('adds every late column with its default and colours the vehicles by creation time', async () => {
    writeOldDatabase(file);
    const db = new NodeDatabase(file);
    await runSchema(db);

    expect(await db.select('SELECT coordinate_system_kind, format, elevation_sign, visible, utm_zone, utm_hemisphere, style FROM datasets')).toEqual([
      { coordinate_system_kind: 'wgs84', format: 'xyz', elevation_sign: 'elevation', visible: 1, utm_zone: null, utm_hemisphere: null, style: null },
    ]);
    expect(await db.select('SELECT folder_id, type_id, status, vehicle_id, recorded_at, origin FROM pois')).toEqual([
      { folder_id: null, type_id: null, status: null, vehicle_id: null, recorded_at: null, origin: null },
    ]);
    expect(await db.select('SELECT kind FROM ctd_casts')).toEqual([{ kind: 'profile' }]);
    expect(await db.select('SELECT video_path, video_offset_ms, video_source_kind, vehicle_id FROM rov_traces')).toEqual([
      { video_path: null, video_offset_ms: null, video_source_kind: null, vehicle_id: null },
    ]);
    expect(await db.select('SELECT lighting, frame_origin_lon, frame_origin_lat FROM projects')).toEqual([
      { lighting: null, frame_origin_lon: null, frame_origin_lat: null },
    ]);

    const colours = await db.select<{ color: string }>('SELECT color FROM vehicles ORDER BY created_at');
    expect(colours.map((v) => v.color)).toEqual([...BACKFILL_COLORS, BACKFILL_COLORS[0]]);
    expect(colours[0].color).toBe('#3b82f6');
    expect(colours[1].color).toBe('#e5484d');
  });

  it('changes nothing when it runs a second time', async () => {
    writeOldDatabase(file);
    const db = new NodeDatabase(file);
    await runSchema(db);
    await db.execute("UPDATE vehicles SET color = '#000000' WHERE id = 'v1'");
    const before = await snapshot(db);
    const executed = db.statements.length;
    await runSchema(db);
    expect(await snapshot(db)).toEqual(before);
    const alters = db.statements.slice(executed).filter((s) => /^(ALTER|UPDATE|BEGIN)/.test(s.query));
    expect(alters).toEqual([]);
  });

  it('keeps the colours of a database that already has the colour column', async () => {
    writeOldDatabase(file);
    const db = new NodeDatabase(file);
    await db.execute("ALTER TABLE vehicles ADD COLUMN color TEXT NOT NULL DEFAULT '#3b82f6'");
    await db.execute("UPDATE vehicles SET color = '#123456'");
    await runSchema(db);
    expect(await db.select('SELECT DISTINCT color FROM vehicles')).toEqual([{ color: '#123456' }]);
  });

  it('leaves the old vehicles untouched when the colour backfill fails half-way', async () => {
    writeOldDatabase(file);
    const db = new NodeDatabase(file);
    let updates = 0;
    const failing: SqlDatabase = {
      select: (query, values) => db.select(query, values),
      execute: (query, values) =>
        query.startsWith('UPDATE vehicles') && ++updates === 3 ? Promise.reject('disk I/O error') : db.execute(query, values),
    };
    await expect(runSchema(failing)).rejects.toBe('disk I/O error');
    expect((await columns(db, 'vehicles')).map((c) => c.name)).not.toContain('color');
    // The next start tries again and colours every vehicle.
    await runSchema(db);
    const colours = await db.select<{ color: string }>('SELECT color FROM vehicles ORDER BY created_at');
    expect(colours.map((v) => v.color)).toEqual([...BACKFILL_COLORS, BACKFILL_COLORS[0]]);
  });
});

describe('getDatabase', () => {
  beforeEach(async () => {
    vi.resetModules();
    (await import('../testing/nodeHost')).nodeHost.reset();
  });

  it('opens once and runs the schema once for concurrent first callers', async () => {
    const { getDatabase } = await import('./connection');
    const { nodeHost } = await import('../testing/nodeHost');
    const [a, b, c] = await Promise.all([getDatabase(), getDatabase(), getDatabase()]);
    expect(a).toBe(b);
    expect(b).toBe(c);
    expect(nodeHost.loads()).toBe(1);
    const creates = nodeHost.database().statements.filter((s) => s.query.startsWith('CREATE TABLE IF NOT EXISTS projects'));
    expect(creates).toHaveLength(1);
  });

  it('keeps a failed first open: every later call and repository call rejects with its text', async () => {
    const { getDatabase } = await import('./connection');
    const { dbSelectProjects } = await import('../repositories/projects');
    const { nodeHost } = await import('../testing/nodeHost');
    nodeHost.failNextLoad('database is locked');
    await expect(getDatabase()).rejects.toBe('database is locked');
    await expect(getDatabase()).rejects.toBe('database is locked');
    await expect(dbSelectProjects()).rejects.toBe('database is locked');
    expect(nodeHost.loads()).toBe(1);
  });
});
