import type { Row } from '../../data';

export type VerticalMode = 'terrain' | 'offset' | 'absolute';
export type PoiStatus = 'review' | 'confirmed' | 'dismissed';
export type PoiOrigin = 'manual' | 'seabed' | 'vehicle' | 'cockpit' | 'import' | 'tour';

export const POI_STATUSES: readonly PoiStatus[] = ['review', 'confirmed', 'dismissed'];
export const POI_ORIGINS: readonly PoiOrigin[] = ['manual', 'seabed', 'vehicle', 'cockpit', 'import', 'tour'];
export const DEFAULT_POI_COLOR = '#3b82f6';

export interface Poi {
  id: string;
  projectId: string;
  name: string;
  comment: string;
  latitude: number;
  longitude: number;
  /** Metres, positive up: a point 42 m deep has elevation −42. */
  elevation: number;
  terrainElevation: number | null;
  verticalMode: VerticalMode;
  verticalOffset: number;
  sourceDatasetId: string | null;
  tags: string[];
  color: string;
  visible: boolean;
  createdAt: string;
  updatedAt: string;
  folderId: string | null;
  typeId: string | null;
  status: PoiStatus | null;
  vehicleId: string | null;
  recordedAt: string | null;
  origin: PoiOrigin | null;
}

/** A bulk change: null clears the folder, the type or the status. */
export interface PoiChange {
  folderId?: string | null;
  typeId?: string | null;
  status?: PoiStatus | null;
  visible?: boolean;
  addTags?: readonly string[];
  removeTags?: readonly string[];
}

export interface PoiRow {
  id: string;
  project_id: string;
  name: string;
  comment: string | null;
  latitude: number;
  longitude: number;
  elevation: number;
  terrain_elevation: number | null;
  vertical_mode: string | null;
  vertical_offset: number | null;
  source_dataset_id: string | null;
  tags: string | null;
  color: string | null;
  visible: number;
  created_at: string;
  updated_at: string;
  folder_id: string | null;
  type_id: string | null;
  status: string | null;
  vehicle_id: string | null;
  recorded_at: string | null;
  origin: string | null;
}

const HEX_COLOUR = /^#[0-9a-fA-F]{6}$/;

/** Rows may come from a bundle or an older build; anything but "#rrggbb" would reach CSS and the shaders as it is. */
export function checkedColour(value: unknown): string {
  return typeof value === 'string' && HEX_COLOUR.test(value) ? value : DEFAULT_POI_COLOR;
}

function oneOf<T extends string>(value: unknown, set: readonly T[]): T | null {
  return typeof value === 'string' && (set as readonly string[]).includes(value) ? (value as T) : null;
}

export const poiStatusOf = (value: unknown): PoiStatus | null => oneOf(value, POI_STATUSES);

export function parseTags(text: unknown): string[] {
  if (typeof text !== 'string') return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  return Array.isArray(parsed) ? parsed.filter((tag): tag is string => typeof tag === 'string') : [];
}

const verticalModeOf = (value: unknown): VerticalMode => oneOf(value, ['terrain', 'offset', 'absolute'] as const) ?? 'terrain';

export function poiFromRow(row: PoiRow): Poi {
  return {
    id: row.id,
    projectId: row.project_id,
    name: row.name,
    comment: row.comment ?? '',
    latitude: row.latitude,
    longitude: row.longitude,
    elevation: row.elevation,
    terrainElevation: row.terrain_elevation ?? null,
    verticalMode: verticalModeOf(row.vertical_mode),
    verticalOffset: row.vertical_offset ?? 0,
    sourceDatasetId: row.source_dataset_id ?? null,
    tags: parseTags(row.tags),
    color: checkedColour(row.color),
    visible: row.visible !== 0,
    createdAt: row.created_at,
    updatedAt: row.updated_at,
    folderId: row.folder_id ?? null,
    typeId: row.type_id ?? null,
    status: poiStatusOf(row.status),
    vehicleId: row.vehicle_id ?? null,
    recordedAt: row.recorded_at ?? null,
    origin: oneOf(row.origin, POI_ORIGINS),
  };
}

export function poiToRow(poi: Poi): Row {
  return {
    id: poi.id,
    project_id: poi.projectId,
    name: poi.name,
    comment: poi.comment,
    latitude: poi.latitude,
    longitude: poi.longitude,
    elevation: poi.elevation,
    terrain_elevation: poi.terrainElevation,
    vertical_mode: poi.verticalMode,
    vertical_offset: poi.verticalOffset,
    source_dataset_id: poi.sourceDatasetId,
    tags: JSON.stringify(poi.tags),
    color: poi.color,
    visible: poi.visible ? 1 : 0,
    created_at: poi.createdAt,
    updated_at: poi.updatedAt,
    folder_id: poi.folderId,
    type_id: poi.typeId,
    status: poi.status,
    vehicle_id: poi.vehicleId,
    recorded_at: poi.recordedAt,
    origin: poi.origin,
  };
}
