import { diveLabel } from '../../dives';
import type { SiteFolder } from '../../site/folders/index';
import type { PoiAttachment } from '../attachments/poiAttachment';
import { diveOfPoi, poiMs, vehicleOfPoi, type PoiDive, type PoiVehicle } from '../list/poiListRow';
import { poiDisplayColor, poiHeightAboveSeabed } from '../store/poiPlacement';
import type { Poi } from '../store/poiRecord';
import { poiStatusLabels, type PoiType } from '../types/poiType';

export interface PoiExportRow {
  id: string;
  name: string;
  typeCode: string;
  typeLabel: string;
  status: string;
  /** ISO-8601 UTC, or "" when the date cannot be read. */
  recordedAtUtc: string;
  /** "YYYY-MM-DD HH:MM" local, or "". */
  localTime: string;
  dive: string;
  vehicle: string;
  latitude: number;
  longitude: number;
  depth: number;
  heightAboveSeabed: number | null;
  folder: string;
  tags: string[];
  comment: string;
  photos: string[];
  color: string;
}

export interface PoiExportLookups {
  typesById: ReadonlyMap<string, PoiType>;
  foldersById: ReadonlyMap<string, SiteFolder>;
  plongees: readonly PoiDive[];
  vehicles: readonly PoiVehicle[];
  /** Attachments by point id. */
  pieces: ReadonlyMap<string, readonly PoiAttachment[]>;
}

const two = (n: number) => String(n).padStart(2, '0');

function localTime(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
}

export function folderPathOf(folderId: string | null, foldersById: ReadonlyMap<string, SiteFolder>): string {
  const folder = folderId === null ? undefined : foldersById.get(folderId);
  if (!folder) return '';
  const parent = folder.parentId !== null && folder.parentId !== folder.id ? foldersById.get(folder.parentId) : undefined;
  return parent ? `${parent.name} / ${folder.name}` : folder.name;
}

const byCreation = (a: PoiAttachment, b: PoiAttachment) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0);

/** One flat row per point, in the order given. */
export function buildPoiExportRows(points: readonly Poi[], lookups: PoiExportLookups): PoiExportRow[] {
  const vehicles = new Map(lookups.vehicles.map((v) => [v.id, v.name]));
  return points.map((poi) => {
    const ms = poiMs(poi);
    const type = poi.typeId === null ? undefined : lookups.typesById.get(poi.typeId);
    const dive = diveOfPoi(ms, poi.vehicleId, lookups.plongees);
    const vehicleId = vehicleOfPoi(poi, dive);
    const photos = (lookups.pieces.get(poi.id) ?? []).filter((piece) => piece.type === 'photo').sort(byCreation);
    return {
      id: poi.id,
      name: poi.name,
      typeCode: type?.code ?? '',
      typeLabel: type?.label ?? '',
      status: poi.status === null ? '' : poiStatusLabels[poi.status],
      recordedAtUtc: ms === null ? '' : new Date(ms).toISOString(),
      localTime: ms === null ? '' : localTime(ms),
      dive: dive ? diveLabel(dive) : '',
      vehicle: vehicleId === null ? '' : (vehicles.get(vehicleId) ?? ''),
      latitude: poi.latitude,
      longitude: poi.longitude,
      depth: -poi.elevation,
      heightAboveSeabed: poiHeightAboveSeabed(poi),
      folder: folderPathOf(poi.folderId, lookups.foldersById),
      tags: [...poi.tags],
      comment: poi.comment ?? '',
      photos: photos.map((piece) => piece.originalFilename),
      color: poiDisplayColor(poi, lookups.typesById),
    };
  });
}
