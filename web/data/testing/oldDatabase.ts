import BetterSqlite3 from 'better-sqlite3';

// A database as an early version left it: the tables that existed then, with
// their base columns only, and some rows, eight vehicles among them.
const OLD_SCRIPT = `
CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL, center_lat REAL, center_lon REAL, bbox_min_lat REAL,
  bbox_max_lat REAL, bbox_min_lon REAL, bbox_max_lon REAL, thumbnail_path TEXT);
CREATE TABLE datasets (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL, source_path TEXT NOT NULL, delimiter TEXT NOT NULL, has_header INTEGER NOT NULL,
  lon_column INTEGER NOT NULL, lat_column INTEGER NOT NULL, elevation_column INTEGER NOT NULL, point_count INTEGER,
  created_at TEXT NOT NULL);
CREATE TABLE pois (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL, comment TEXT NOT NULL DEFAULT '', latitude REAL NOT NULL, longitude REAL NOT NULL,
  elevation REAL NOT NULL, terrain_elevation REAL, vertical_mode TEXT NOT NULL, vertical_offset REAL NOT NULL DEFAULT 0,
  source_dataset_id TEXT, tags TEXT NOT NULL DEFAULT '[]', color TEXT NOT NULL DEFAULT '#3b82f6',
  visible INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE vehicles (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL, type TEXT NOT NULL, model_asset_id TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE rov_traces (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL, points TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE ctd_casts (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  source_file_name TEXT NOT NULL, cruise TEXT NOT NULL, station TEXT NOT NULL, recorded_at TEXT NOT NULL,
  latitude REAL NOT NULL, longitude REAL NOT NULL, bottom_depth REAL, terrain_elevation REAL, depth_min REAL NOT NULL,
  depth_max REAL NOT NULL, sample_count INTEGER NOT NULL, samples TEXT NOT NULL, visible INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL);
INSERT INTO projects (id, name, created_at, updated_at) VALUES ('p1', 'Old survey', '2023-01-01T00:00:00.000Z', '2023-01-01T00:00:00.000Z');
INSERT INTO datasets VALUES ('d1', 'p1', 'reef.xyz', 'projects/p1/datasets/d1/source.xyz', 'comma', 1, 0, 1, 2, 400, '2023-01-01T00:01:00.000Z');
INSERT INTO pois (id, project_id, name, latitude, longitude, elevation, vertical_mode, created_at, updated_at)
  VALUES ('poi1', 'p1', 'Wreck', 43.1, 5.2, -30, 'terrain', '2023-01-01T00:02:00.000Z', '2023-01-01T00:02:00.000Z');
INSERT INTO rov_traces VALUES ('t1', 'p1', 'Dive 1', '[]', '2023-01-01T00:03:00.000Z');
INSERT INTO ctd_casts (id, project_id, source_file_name, cruise, station, recorded_at, latitude, longitude, depth_min,
  depth_max, sample_count, samples, created_at)
  VALUES ('c1', 'p1', 'cast.txt', 'C1', 'S1', '2023-01-01T00:04:00.000Z', 43.1, 5.2, 1, 80, 2, '[]', '2023-01-01T00:04:00.000Z');
`;

// Eight vehicles, inserted out of creation order, so colours must follow created_at.
const VEHICLE_MINUTES = [5, 1, 7, 2, 8, 3, 6, 4];

export function writeOldDatabase(file: string): void {
  const db = new BetterSqlite3(file);
  db.exec(OLD_SCRIPT);
  const insert = db.prepare(
    "INSERT INTO vehicles (id, project_id, name, type, created_at, updated_at) VALUES (?, 'p1', ?, 'rov', ?, ?)",
  );
  for (const minute of VEHICLE_MINUTES) {
    const at = `2023-02-01T00:0${minute}:00.000Z`;
    insert.run(`v${minute}`, `ROV ${minute}`, at, at);
  }
  db.close();
}
