import type { SqlDatabase } from './sqlDatabase';

// The project database's tables in creation order, their late columns and the
// vehicle colour backfill. Safe to run on any existing database: tables are made
// only when missing and late columns are added only when absent.

interface LateColumn {
  name: string;
  definition: string;
}

const late = (name: string, definition: string): LateColumn => ({ name, definition });

export const BACKFILL_COLORS = ['#3b82f6', '#e5484d', '#f4a83b', '#3fb950', '#a855f7', '#f0d33c', '#22d3ee'];

const CREATE_PROJECTS = `CREATE TABLE IF NOT EXISTS projects (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  center_lat REAL,
  center_lon REAL,
  bbox_min_lat REAL,
  bbox_max_lat REAL,
  bbox_min_lon REAL,
  bbox_max_lon REAL,
  thumbnail_path TEXT
)`;

const CREATE_DATASETS = `CREATE TABLE IF NOT EXISTS datasets (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  source_path TEXT NOT NULL,
  format TEXT NOT NULL DEFAULT 'xyz',
  delimiter TEXT NOT NULL,
  has_header INTEGER NOT NULL,
  lon_column INTEGER NOT NULL,
  lat_column INTEGER NOT NULL,
  elevation_column INTEGER NOT NULL,
  point_count INTEGER,
  created_at TEXT NOT NULL
)`;

const CREATE_POIS = `CREATE TABLE IF NOT EXISTS pois (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  comment TEXT NOT NULL DEFAULT '',
  latitude REAL NOT NULL,
  longitude REAL NOT NULL,
  elevation REAL NOT NULL,
  terrain_elevation REAL,
  vertical_mode TEXT NOT NULL,
  vertical_offset REAL NOT NULL DEFAULT 0,
  source_dataset_id TEXT,
  tags TEXT NOT NULL DEFAULT '[]',
  color TEXT NOT NULL DEFAULT '#3b82f6',
  visible INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
)`;

const CREATE_POI_ATTACHMENTS = `CREATE TABLE IF NOT EXISTS poi_attachments (
  id TEXT PRIMARY KEY,
  poi_id TEXT NOT NULL REFERENCES pois(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  original_filename TEXT NOT NULL,
  project_path TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  created_at TEXT NOT NULL
)`;

const CREATE_SITE_FOLDERS = `CREATE TABLE IF NOT EXISTS site_folders (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  family TEXT NOT NULL DEFAULT 'pois',
  parent_id TEXT,
  name TEXT NOT NULL,
  sort_order REAL NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
)`;

const CREATE_POI_TYPES = `CREATE TABLE IF NOT EXISTS poi_types (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  label TEXT NOT NULL,
  color TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  archived INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
)`;

const CREATE_SITE_FOLDER_ITEMS = `CREATE TABLE IF NOT EXISTS site_folder_items (
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  item_kind TEXT NOT NULL,
  item_id TEXT NOT NULL,
  folder_id TEXT,
  sort REAL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (project_id, item_kind, item_id)
)`;

const CREATE_MEASUREMENTS = `CREATE TABLE IF NOT EXISTS measurements (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  name TEXT,
  layer_id TEXT NOT NULL,
  points TEXT NOT NULL,
  result TEXT NOT NULL,
  visible INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
)`;

const CREATE_MODEL_ASSETS = `CREATE TABLE IF NOT EXISTS model_assets (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  original_filename TEXT NOT NULL,
  format TEXT NOT NULL,
  project_path TEXT NOT NULL,
  file_size_bytes INTEGER NOT NULL,
  bounds_min_x REAL,
  bounds_min_y REAL,
  bounds_min_z REAL,
  bounds_max_x REAL,
  bounds_max_y REAL,
  bounds_max_z REAL,
  triangle_count INTEGER,
  created_at TEXT NOT NULL
)`;

const CREATE_MODEL_INSTANCES = `CREATE TABLE IF NOT EXISTS model_instances (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  model_asset_id TEXT NOT NULL REFERENCES model_assets(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  source_layer_id TEXT,
  latitude REAL NOT NULL,
  longitude REAL NOT NULL,
  elevation REAL NOT NULL,
  terrain_elevation REAL,
  vertical_mode TEXT NOT NULL,
  vertical_offset REAL NOT NULL DEFAULT 0,
  heading_deg REAL NOT NULL DEFAULT 0,
  pitch_deg REAL NOT NULL DEFAULT 0,
  roll_deg REAL NOT NULL DEFAULT 0,
  display_scale REAL NOT NULL DEFAULT 1,
  visible INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
)`;

const CREATE_VEHICLES = `CREATE TABLE IF NOT EXISTS vehicles (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  model_asset_id TEXT REFERENCES model_assets(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
)`;

const CREATE_SENSORS = `CREATE TABLE IF NOT EXISTS sensors (
  id TEXT PRIMARY KEY,
  vehicle_id TEXT NOT NULL REFERENCES vehicles(id) ON DELETE CASCADE,
  sensor_type TEXT NOT NULL,
  name TEXT NOT NULL,
  mount_transform TEXT NOT NULL,
  config TEXT NOT NULL DEFAULT '{}',
  created_at TEXT NOT NULL
)`;

const CREATE_WIRING = `CREATE TABLE IF NOT EXISTS vehicle_telemetry_wiring (
  vehicle_id TEXT PRIMARY KEY REFERENCES vehicles(id) ON DELETE CASCADE,
  transport TEXT NOT NULL,
  simulator TEXT,
  updated_at TEXT NOT NULL
)`;

const CREATE_ROV_TRACES = `CREATE TABLE IF NOT EXISTS rov_traces (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  points TEXT NOT NULL,
  created_at TEXT NOT NULL
)`;

const CREATE_CHECKPOINTS = `CREATE TABLE IF NOT EXISTS rov_trace_checkpoints (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  vehicle_id TEXT,
  session_id TEXT NOT NULL,
  seq INTEGER NOT NULL,
  first_timestamp_ms INTEGER NOT NULL,
  points TEXT NOT NULL,
  created_at TEXT NOT NULL
)`;

const CREATE_CTD_CASTS = `CREATE TABLE IF NOT EXISTS ctd_casts (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  source_file_name TEXT NOT NULL,
  cruise TEXT NOT NULL,
  station TEXT NOT NULL,
  recorded_at TEXT NOT NULL,
  latitude REAL NOT NULL,
  longitude REAL NOT NULL,
  bottom_depth REAL,
  terrain_elevation REAL,
  depth_min REAL NOT NULL,
  depth_max REAL NOT NULL,
  sample_count INTEGER NOT NULL,
  samples TEXT NOT NULL,
  visible INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
)`;

const CREATE_CAMERA_PATHS = `CREATE TABLE IF NOT EXISTS camera_paths (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  keyframes TEXT NOT NULL,
  created_at TEXT NOT NULL
)`;

const CREATE_COVERAGE = `CREATE TABLE IF NOT EXISTS coverage_footprints (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  vehicle_id TEXT NOT NULL REFERENCES vehicles(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  timestamp_ms INTEGER NOT NULL,
  corners TEXT NOT NULL,
  connected_to_prev INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
)`;

const CREATE_IMAGERY = `CREATE TABLE IF NOT EXISTS imagery_layers (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  source_layer_id TEXT NOT NULL,
  name TEXT NOT NULL,
  original_filename TEXT NOT NULL,
  kind TEXT NOT NULL,
  project_path TEXT NOT NULL,
  bounds_west REAL NOT NULL,
  bounds_south REAL NOT NULL,
  bounds_east REAL NOT NULL,
  bounds_north REAL NOT NULL,
  opacity REAL NOT NULL DEFAULT 1,
  visible INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
)`;

const CREATE_VECTOR = `CREATE TABLE IF NOT EXISTS vector_layers (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  source_layer_id TEXT NOT NULL,
  name TEXT NOT NULL,
  original_filename TEXT NOT NULL,
  geometry_type TEXT NOT NULL,
  project_path TEXT NOT NULL,
  source_crs TEXT,
  bounds_west REAL NOT NULL,
  bounds_south REAL NOT NULL,
  bounds_east REAL NOT NULL,
  bounds_north REAL NOT NULL,
  features TEXT NOT NULL,
  color TEXT NOT NULL DEFAULT '#e8b83c',
  opacity REAL NOT NULL DEFAULT 1,
  visible INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
)`;

const index = (name: string, table: string, columns: string) =>
  `CREATE INDEX IF NOT EXISTS ${name} ON ${table} (${columns})`;

// Table names reach PRAGMA text only from the constants of this file.
type Table =
  | 'projects'
  | 'datasets'
  | 'pois'
  | 'vehicles'
  | 'rov_traces'
  | 'rov_trace_checkpoints'
  | 'ctd_casts';

async function columnNames(db: SqlDatabase, table: Table): Promise<Set<string>> {
  const rows = await db.select<{ name: string }>(`PRAGMA table_info(${table})`);
  return new Set(rows.map((row) => row.name));
}

async function addMissingColumns(db: SqlDatabase, table: Table, columns: LateColumn[]): Promise<void> {
  const present = await columnNames(db, table);
  for (const column of columns) {
    if (!present.has(column.name)) {
      await db.execute(`ALTER TABLE ${table} ADD COLUMN ${column.name} ${column.definition}`);
    }
  }
}

// The colour column and the colours of the vehicles that existed before it go in
// together: were the column added alone, a crash before the colours would leave
// every old vehicle at the default for good, since the column then exists.
async function addVehicleColors(db: SqlDatabase): Promise<void> {
  if ((await columnNames(db, 'vehicles')).has('color')) return;
  await db.execute('BEGIN');
  try {
    await db.execute(`ALTER TABLE vehicles ADD COLUMN color TEXT NOT NULL DEFAULT '#3b82f6'`);
    const vehicles = await db.select<{ id: string }>('SELECT id FROM vehicles ORDER BY created_at ASC, rowid ASC');
    for (const [m, vehicle] of vehicles.entries()) {
      await db.execute('UPDATE vehicles SET color = $1 WHERE id = $2', [BACKFILL_COLORS[m % BACKFILL_COLORS.length], vehicle.id]);
    }
    await db.execute('COMMIT');
  } catch (error) {
    await db.execute('ROLLBACK').catch(() => undefined);
    throw error;
  }
}

export async function runSchema(db: SqlDatabase): Promise<void> {
  await db.execute(CREATE_PROJECTS);
  await addMissingColumns(db, 'projects', [late('lighting', 'TEXT'), late('frame_origin_lon', 'REAL'), late('frame_origin_lat', 'REAL')]);

  await db.execute(CREATE_DATASETS);
  await addMissingColumns(db, 'datasets', [
    late('coordinate_system_kind', "TEXT NOT NULL DEFAULT 'wgs84'"),
    late('utm_zone', 'INTEGER'),
    late('utm_hemisphere', 'TEXT'),
    late('format', "TEXT NOT NULL DEFAULT 'xyz'"),
    late('style', 'TEXT'),
    late('elevation_sign', "TEXT NOT NULL DEFAULT 'elevation'"),
    late('visible', 'INTEGER NOT NULL DEFAULT 1'),
  ]);

  await db.execute(CREATE_POIS);
  await db.execute(CREATE_POI_ATTACHMENTS);
  await addMissingColumns(
    db,
    'pois',
    ['folder_id', 'type_id', 'status', 'vehicle_id', 'recorded_at', 'origin'].map((name) => late(name, 'TEXT')),
  );

  await db.execute(CREATE_SITE_FOLDERS);
  await db.execute(CREATE_POI_TYPES);
  await db.execute(index('idx_pois_project', 'pois', 'project_id'));
  await db.execute(index('idx_poi_attachments_poi', 'poi_attachments', 'poi_id'));
  await db.execute(index('idx_site_folders_project', 'site_folders', 'project_id'));
  await db.execute(index('idx_poi_types_project', 'poi_types', 'project_id'));

  await db.execute(CREATE_SITE_FOLDER_ITEMS);
  await db.execute(index('idx_site_folder_items_folder', 'site_folder_items', 'folder_id'));

  await db.execute(CREATE_MEASUREMENTS);
  await db.execute(CREATE_MODEL_ASSETS);
  await db.execute(CREATE_MODEL_INSTANCES);
  await db.execute(CREATE_VEHICLES);

  await addVehicleColors(db);

  await db.execute(CREATE_SENSORS);
  await db.execute(CREATE_WIRING);
  await db.execute(CREATE_ROV_TRACES);
  await addMissingColumns(db, 'rov_traces', [
    late('video_path', 'TEXT'),
    late('video_offset_ms', 'INTEGER'),
    late('video_source_kind', 'TEXT'),
    late('vehicle_id', 'TEXT REFERENCES vehicles(id) ON DELETE SET NULL'),
  ]);

  await db.execute(CREATE_CHECKPOINTS);
  // JSON of the staged video the session was recording, so a recovered dive keeps it.
  await addMissingColumns(db, 'rov_trace_checkpoints', [late('video', 'TEXT')]);
  await db.execute(index('idx_rov_trace_checkpoints_session', 'rov_trace_checkpoints', 'project_id, session_id, seq'));

  await db.execute(CREATE_CTD_CASTS);
  await addMissingColumns(db, 'ctd_casts', [late('kind', "TEXT NOT NULL DEFAULT 'profile'")]);

  await db.execute(CREATE_CAMERA_PATHS);
  await db.execute(CREATE_COVERAGE);
  await db.execute(index('idx_coverage_footprints_vehicle_seq', 'coverage_footprints', 'project_id, vehicle_id, seq'));

  await db.execute(CREATE_IMAGERY);
  await db.execute(CREATE_VECTOR);
}
