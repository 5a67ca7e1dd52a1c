import { dbDeleteVectorLayer, dbInsertVectorLayer, dbSelectVectorLayers, dbUpdateVectorLayer, type Row } from '../../data';
import { defaultVectorColor } from './vectorLabels';
import { deleteShapefileFiles } from './vectorFiles';
import type { VectorBounds, VectorFeature, VectorGeometryType, VectorLayer } from './types';

interface VectorRow {
  id: string;
  project_id: string;
  source_layer_id: string;
  name: string;
  original_filename: string;
  geometry_type: VectorGeometryType;
  project_path: string;
  source_crs: string | null;
  bounds_west: number;
  bounds_south: number;
  bounds_east: number;
  bounds_north: number;
  features: string;
  color: string;
  opacity: number;
  visible: number;
  created_at: string;
}

/**
 * The stored features; a text that does not parse (a bundle made elsewhere) gives none,
 * so that layer is left undrawn and the others still open.
 */
function featuresOf(row: VectorRow): VectorFeature[] {
  try {
    const parsed: unknown = JSON.parse(row.features);
    if (Array.isArray(parsed)) return parsed as VectorFeature[];
    throw new Error('not a list');
  } catch (error) {
    console.error(`[Velmora3] The features of shapefile "${row.name}" could not be read -- it is left undrawn.`, error);
    return [];
  }
}

function layerOf(row: VectorRow): VectorLayer {
  return {
    id: row.id,
    projectId: row.project_id,
    sourceLayerId: row.source_layer_id,
    name: row.name,
    originalFilename: row.original_filename,
    geometryType: row.geometry_type,
    projectPath: row.project_path,
    sourceCrs: row.source_crs,
    bounds: { west: row.bounds_west, south: row.bounds_south, east: row.bounds_east, north: row.bounds_north },
    features: featuresOf(row),
    color: row.color,
    opacity: row.opacity,
    visible: Boolean(row.visible),
    createdAt: row.created_at,
  };
}

export interface NewVectorLayer {
  id: string;
  projectId: string;
  sourceLayerId: string;
  name: string;
  originalFilename: string;
  geometryType: VectorGeometryType;
  projectPath: string;
  sourceCrs: string | null;
  bounds: VectorBounds;
  features: readonly VectorFeature[];
  color?: string;
}

/** The project's shapefiles, oldest first. */
export async function listVectorLayers(projectId: string): Promise<VectorLayer[]> {
  return (await dbSelectVectorLayers<VectorRow>(projectId)).map(layerOf);
}

export async function createVectorLayer(fields: NewVectorLayer): Promise<VectorLayer> {
  const row: Row = {
    id: fields.id,
    project_id: fields.projectId,
    source_layer_id: fields.sourceLayerId,
    name: fields.name,
    original_filename: fields.originalFilename,
    geometry_type: fields.geometryType,
    project_path: fields.projectPath,
    source_crs: fields.sourceCrs,
    bounds_west: fields.bounds.west,
    bounds_south: fields.bounds.south,
    bounds_east: fields.bounds.east,
    bounds_north: fields.bounds.north,
    features: JSON.stringify(fields.features),
    color: fields.color ?? defaultVectorColor,
    opacity: 1,
    visible: 1,
  };
  return layerOf(await dbInsertVectorLayer<VectorRow>(row));
}

export function setVectorLayerVisibility(id: string, visible: boolean): Promise<void> {
  return dbUpdateVectorLayer(id, { visible: visible ? 1 : 0 });
}

export function saveVectorOpacity(id: string, opacity: number): Promise<void> {
  const clamped = Number.isFinite(opacity) ? Math.min(1, Math.max(0, opacity)) : 1;
  return dbUpdateVectorLayer(id, { opacity: clamped });
}

export function saveVectorColor(id: string, color: string): Promise<void> {
  return dbUpdateVectorLayer(id, { color });
}

export function renameVectorLayer(id: string, name: string): Promise<void> {
  return dbUpdateVectorLayer(id, { name });
}

/** The row first, so a layer whose folder cannot be removed is gone from the project all the same. */
export async function deleteVectorLayer(projectId: string, id: string): Promise<void> {
  await dbDeleteVectorLayer(id);
  await deleteShapefileFiles(projectId, id);
}
