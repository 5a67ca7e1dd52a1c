import {
  dbDeleteImageryLayer,
  dbInsertImageryLayer,
  dbSelectImageryLayers,
  dbUpdateImageryLayer,
  type Row,
} from '../../data';
import { deleteImageryFiles } from './imageryFiles';
import type { ImageryBounds, ImageryKind, ImageryLayer } from './types';

interface ImageryRow {
  id: string;
  project_id: string;
  source_layer_id: string;
  name: string;
  original_filename: string;
  kind: ImageryKind;
  project_path: string;
  bounds_west: number;
  bounds_south: number;
  bounds_east: number;
  bounds_north: number;
  opacity: number;
  visible: number;
  created_at: string;
}

function layerOf(row: ImageryRow): ImageryLayer {
  return {
    id: row.id,
    projectId: row.project_id,
    sourceLayerId: row.source_layer_id,
    name: row.name,
    originalFilename: row.original_filename,
    kind: row.kind,
    projectPath: row.project_path,
    bounds: { west: row.bounds_west, south: row.bounds_south, east: row.bounds_east, north: row.bounds_north },
    opacity: row.opacity,
    visible: Boolean(row.visible),
    createdAt: row.created_at,
  };
}

export interface NewImageryLayer {
  id: string;
  projectId: string;
  sourceLayerId: string;
  name: string;
  originalFilename: string;
  kind: ImageryKind;
  projectPath: string;
  bounds: ImageryBounds;
}

/** The project's imagery layers, oldest first. */
export async function listImageryLayers(projectId: string): Promise<ImageryLayer[]> {
  return (await dbSelectImageryLayers<ImageryRow>(projectId)).map(layerOf);
}

export async function createImageryLayer(fields: NewImageryLayer): Promise<ImageryLayer> {
  const row: Row = {
    id: fields.id,
    project_id: fields.projectId,
    source_layer_id: fields.sourceLayerId,
    name: fields.name,
    original_filename: fields.originalFilename,
    kind: fields.kind,
    project_path: fields.projectPath,
    bounds_west: fields.bounds.west,
    bounds_south: fields.bounds.south,
    bounds_east: fields.bounds.east,
    bounds_north: fields.bounds.north,
    opacity: 1,
    visible: 1,
  };
  return layerOf(await dbInsertImageryLayer<ImageryRow>(row));
}

export function setImageryLayerVisibility(id: string, visible: boolean): Promise<void> {
  return dbUpdateImageryLayer(id, { visible: visible ? 1 : 0 });
}

export function saveImageryOpacity(id: string, opacity: number): Promise<void> {
  const clamped = Number.isFinite(opacity) ? Math.min(1, Math.max(0, opacity)) : 1;
  return dbUpdateImageryLayer(id, { opacity: clamped });
}

export function renameImageryLayer(id: string, name: string): Promise<void> {
  return dbUpdateImageryLayer(id, { name });
}

/** The row first, so a layer whose folder cannot be removed is gone from the project all the same. */
export async function deleteImageryLayer(projectId: string, id: string): Promise<void> {
  await dbDeleteImageryLayer(id);
  await deleteImageryFiles(projectId, id);
}
