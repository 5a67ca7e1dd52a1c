import {
  dbCountModelInstances,
  dbDeleteModelInstance,
  dbInsertModelAsset,
  dbInsertModelInstance,
  dbSelectModelAssets,
  dbSelectModelInstances,
  dbUpdateModelInstance,
  newId,
  type Row,
} from '../../data';
import type { VerticalMode } from '../../pois';
import type { ModelFormat } from './loadModel';
import type { ModelAsset, ModelBounds, ModelInstance } from './types';

interface AssetRow {
  id: string;
  project_id: string;
  name: string;
  original_filename: string;
  format: ModelFormat;
  project_path: string;
  file_size_bytes: number;
  bounds_min_x: number | null;
  bounds_min_y: number | null;
  bounds_min_z: number | null;
  bounds_max_x: number | null;
  bounds_max_y: number | null;
  bounds_max_z: number | null;
  triangle_count: number | null;
  created_at: string;
}

interface InstanceRow {
  id: string;
  project_id: string;
  model_asset_id: string;
  name: string;
  source_layer_id: string | null;
  latitude: number;
  longitude: number;
  elevation: number;
  terrain_elevation: number | null;
  vertical_mode: VerticalMode;
  vertical_offset: number;
  heading_deg: number;
  pitch_deg: number;
  roll_deg: number;
  display_scale: number;
  visible: number;
  created_at: string;
  updated_at: string;
}

export function boundsOfRow(row: Pick<AssetRow, `bounds_${'min' | 'max'}_${'x' | 'y' | 'z'}`>): ModelBounds | null {
  const values = [row.bounds_min_x, row.bounds_min_y, row.bounds_min_z, row.bounds_max_x, row.bounds_max_y, row.bounds_max_z];
  if (values.some((v) => v === null || v === undefined)) return null;
  const [a, b, c, d, e, f] = values as number[];
  return { min: { x: a, y: b, z: c }, max: { x: d, y: e, z: f } };
}

function assetOf(row: AssetRow): ModelAsset {
  return {
    id: row.id,
    projectId: row.project_id,
    name: row.name,
    originalFilename: row.original_filename,
    format: row.format,
    projectPath: row.project_path,
    fileSizeBytes: row.file_size_bytes,
    bounds: boundsOfRow(row),
    triangleCount: row.triangle_count,
    createdAt: row.created_at,
  };
}

function instanceOf(row: InstanceRow): ModelInstance {
  return {
    id: row.id,
    projectId: row.project_id,
    modelAssetId: row.model_asset_id,
    name: row.name,
    sourceLayerId: row.source_layer_id,
    latitude: row.latitude,
    longitude: row.longitude,
    elevation: row.elevation,
    terrainElevation: row.terrain_elevation,
    verticalMode: row.vertical_mode,
    verticalOffset: row.vertical_offset,
    headingDeg: row.heading_deg,
    pitchDeg: row.pitch_deg,
    rollDeg: row.roll_deg,
    displayScale: row.display_scale,
    visible: Boolean(row.visible),
    createdAt: row.created_at,
    updatedAt: row.updated_at,
  };
}

function rowOfInstance(i: ModelInstance): Row {
  return {
    id: i.id,
    project_id: i.projectId,
    model_asset_id: i.modelAssetId,
    name: i.name,
    source_layer_id: i.sourceLayerId,
    latitude: i.latitude,
    longitude: i.longitude,
    elevation: i.elevation,
    terrain_elevation: i.terrainElevation,
    vertical_mode: i.verticalMode,
    vertical_offset: i.verticalOffset,
    heading_deg: i.headingDeg,
    pitch_deg: i.pitchDeg,
    roll_deg: i.rollDeg,
    display_scale: i.displayScale,
    visible: i.visible ? 1 : 0,
    created_at: i.createdAt,
    updated_at: i.updatedAt,
  };
}

/** The project's model assets, oldest first. */
export async function listModelAssets(projectId: string): Promise<ModelAsset[]> {
  return (await dbSelectModelAssets<AssetRow>(projectId)).map(assetOf);
}

export type NewModelAsset = Omit<ModelAsset, 'createdAt'>;

export async function createModelAsset(fields: NewModelAsset): Promise<ModelAsset> {
  const b = fields.bounds;
  const row = await dbInsertModelAsset<AssetRow>({
    id: fields.id,
    project_id: fields.projectId,
    name: fields.name,
    original_filename: fields.originalFilename,
    format: fields.format,
    project_path: fields.projectPath,
    file_size_bytes: fields.fileSizeBytes,
    bounds_min_x: b?.min.x ?? null,
    bounds_min_y: b?.min.y ?? null,
    bounds_min_z: b?.min.z ?? null,
    bounds_max_x: b?.max.x ?? null,
    bounds_max_y: b?.max.y ?? null,
    bounds_max_z: b?.max.z ?? null,
    triangle_count: fields.triangleCount,
  });
  return assetOf(row);
}

/** The project's placed models, oldest first. */
export async function listModelInstances(projectId: string): Promise<ModelInstance[]> {
  return (await dbSelectModelInstances<InstanceRow>(projectId)).map(instanceOf);
}

export interface NewModelInstance {
  projectId: string;
  modelAssetId: string;
  latitude: number;
  longitude: number;
  elevation: number;
  terrainElevation: number | null;
  sourceLayerId: string | null;
  name?: string;
}

/** A new placement, snapped to the terrain, unturned and at scale 1; named after the project's count. */
export async function createModelInstance(fields: NewModelInstance): Promise<ModelInstance> {
  const name = fields.name ?? `Model ${String((await dbCountModelInstances(fields.projectId)) + 1).padStart(3, '0')}`;
  const now = new Date().toISOString();
  const row = await dbInsertModelInstance<InstanceRow>(
    rowOfInstance({
      id: newId(),
      projectId: fields.projectId,
      modelAssetId: fields.modelAssetId,
      name,
      sourceLayerId: fields.sourceLayerId,
      latitude: fields.latitude,
      longitude: fields.longitude,
      elevation: fields.elevation,
      terrainElevation: fields.terrainElevation,
      verticalMode: 'terrain',
      verticalOffset: 0,
      headingDeg: 0,
      pitchDeg: 0,
      rollDeg: 0,
      displayScale: 1,
      visible: true,
      createdAt: now,
      updatedAt: now,
    }),
  );
  return instanceOf(row);
}

/** Inserts the instance exactly as given, its id and times included. */
export async function insertModelInstance(instance: ModelInstance): Promise<ModelInstance> {
  return instanceOf(await dbInsertModelInstance<InstanceRow>(rowOfInstance(instance), { keepTimes: true }));
}

/** Writes every editable field; the row's update time becomes now. */
export function saveModelInstance(instance: ModelInstance): Promise<void> {
  return dbUpdateModelInstance(rowOfInstance(instance));
}

export function deleteModelInstance(id: string): Promise<void> {
  return dbDeleteModelInstance(id);
}

/** Offset east by a few metres so the copy is seen beside the original. */
export const DUPLICATE_LONGITUDE_STEP = 0.00005;

export function duplicateModelInstance(instance: ModelInstance): Promise<ModelInstance> {
  return createModelInstance({
    projectId: instance.projectId,
    modelAssetId: instance.modelAssetId,
    sourceLayerId: instance.sourceLayerId,
    latitude: instance.latitude,
    longitude: instance.longitude + DUPLICATE_LONGITUDE_STEP,
    elevation: instance.elevation,
    terrainElevation: instance.terrainElevation,
    name: `${instance.name} copy`,
  });
}
