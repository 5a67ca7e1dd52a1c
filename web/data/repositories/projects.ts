import { getDatabase } from '../db/connection';
import type { SqlDatabase } from '../db/sqlDatabase';
import type { ProjectRow } from './rows';
import { newId, nowIso, selectOne } from './sqlHelpers';

export function dbSelectProjects(): Promise<ProjectRow[]> {
  return getDatabase().then((db) => db.select<ProjectRow>('SELECT * FROM projects ORDER BY updated_at DESC'));
}

export async function dbSelectProject(id: string): Promise<ProjectRow | null> {
  return selectOne<ProjectRow>(await getDatabase(), 'SELECT * FROM projects WHERE id = $1', [id]);
}

export async function dbInsertProject(name: string, description: string): Promise<ProjectRow> {
  const db = await getDatabase();
  const id = newId();
  const now = nowIso();
  await db.execute('INSERT INTO projects (id, name, description, created_at, updated_at) VALUES ($1, $2, $3, $4, $5)', [
    id,
    name,
    description,
    now,
    now,
  ]);
  const row = await selectOne<ProjectRow>(db, 'SELECT * FROM projects WHERE id = $1', [id]);
  if (row === null) throw new Error('Failed to create project.');
  return row;
}

export async function dbUpdateProjectName(id: string, name: string): Promise<void> {
  await (await getDatabase()).execute('UPDATE projects SET name = $1, updated_at = $2 WHERE id = $3', [name, nowIso(), id]);
}

export async function dbUpdateProjectDescription(id: string, description: string): Promise<void> {
  await (await getDatabase()).execute('UPDATE projects SET description = $1, updated_at = $2 WHERE id = $3', [
    description,
    nowIso(),
    id,
  ]);
}

export async function dbUpdateProjectThumbnailPath(id: string, path: string): Promise<void> {
  await (await getDatabase()).execute('UPDATE projects SET thumbnail_path = $1, updated_at = $2 WHERE id = $3', [
    path,
    nowIso(),
    id,
  ]);
}

// The first terrain fixes the origin for good; updated_at stays.
export async function dbSetProjectFrameOriginIfUnset(id: string, lon: number, lat: number): Promise<void> {
  await (await getDatabase()).execute(
    'UPDATE projects SET frame_origin_lon = $1, frame_origin_lat = $2 WHERE id = $3 AND frame_origin_lon IS NULL',
    [lon, lat, id],
  );
}

export async function dbUpdateProjectLighting(id: string, lighting: string): Promise<void> {
  await (await getDatabase()).execute('UPDATE projects SET lighting = $1 WHERE id = $2', [lighting, id]);
}

const CLEAR_EXTENT = `UPDATE projects SET center_lat = NULL, center_lon = NULL, bbox_min_lat = NULL, bbox_max_lat = NULL,
     bbox_min_lon = NULL, bbox_max_lon = NULL, updated_at = $1 WHERE id = $2`;

export async function dbClearProjectExtent(id: string): Promise<void> {
  await (await getDatabase()).execute(CLEAR_EXTENT, [nowIso(), id]);
}

/** Inside a transaction of the caller: clears the extent once the project has no terrain left. */
export async function clearExtentWhenNoTerrain(db: SqlDatabase, id: string): Promise<void> {
  await db.execute(`${CLEAR_EXTENT} AND NOT EXISTS (SELECT 1 FROM datasets WHERE project_id = $2)`, [nowIso(), id]);
}

export interface ExtentCentre {
  lat: number;
  lon: number;
}

export interface ExtentBox {
  minLat: number;
  maxLat: number;
  minLon: number;
  maxLon: number;
}

const lower = (stored: number | null, added: number) => (stored === null ? added : Math.min(stored, added));
const upper = (stored: number | null, added: number) => (stored === null ? added : Math.max(stored, added));

// Each bound grows on its own; the centre is the one of the terrain just added.
export async function dbGrowProjectExtent(id: string, centre: ExtentCentre, box: ExtentBox): Promise<void> {
  const db = await getDatabase();
  const project = await selectOne<ProjectRow>(db, 'SELECT * FROM projects WHERE id = $1', [id]);
  if (project === null) return;
  await db.execute(
    `UPDATE projects SET center_lat = $1, center_lon = $2, bbox_min_lat = $3, bbox_max_lat = $4,
     bbox_min_lon = $5, bbox_max_lon = $6, updated_at = $7 WHERE id = $8`,
    [
      centre.lat,
      centre.lon,
      lower(project.bbox_min_lat, box.minLat),
      upper(project.bbox_max_lat, box.maxLat),
      lower(project.bbox_min_lon, box.minLon),
      upper(project.bbox_max_lon, box.maxLon),
      nowIso(),
      id,
    ],
  );
}

// Children first, the project row last: a delete that fails half-way leaves the
// project listed, and running it again finishes it. Files are not touched.
const PROJECT_CASCADE = [
  'DELETE FROM poi_attachments WHERE poi_id IN (SELECT id FROM pois WHERE project_id = $1)',
  'DELETE FROM pois WHERE project_id = $1',
  'DELETE FROM site_folder_items WHERE project_id = $1',
  'DELETE FROM site_folders WHERE project_id = $1',
  'DELETE FROM poi_types WHERE project_id = $1',
  'DELETE FROM measurements WHERE project_id = $1',
  'DELETE FROM rov_trace_checkpoints WHERE project_id = $1',
  'DELETE FROM rov_traces WHERE project_id = $1',
  'DELETE FROM coverage_footprints WHERE project_id = $1',
  'DELETE FROM imagery_layers WHERE project_id = $1',
  'DELETE FROM vector_layers WHERE project_id = $1',
  'DELETE FROM model_instances WHERE project_id = $1',
  'DELETE FROM model_assets WHERE project_id = $1',
  'DELETE FROM ctd_casts WHERE project_id = $1',
  'DELETE FROM camera_paths WHERE project_id = $1',
  'DELETE FROM datasets WHERE project_id = $1',
  'DELETE FROM sensors WHERE vehicle_id IN (SELECT id FROM vehicles WHERE project_id = $1)',
  'DELETE FROM vehicle_telemetry_wiring WHERE vehicle_id IN (SELECT id FROM vehicles WHERE project_id = $1)',
  'DELETE FROM vehicles WHERE project_id = $1',
  'DELETE FROM projects WHERE id = $1',
];

export async function dbDeleteProjectRows(id: string): Promise<void> {
  const db = await getDatabase();
  for (const statement of PROJECT_CASCADE) await db.execute(statement, [id]);
}
