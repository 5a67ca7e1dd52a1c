import { rounded } from './numbers';
import type { PoiExportRow } from './poiExportRows';

const roundedOrNull = (value: number | null, n: number) => (value === null || !Number.isFinite(value) ? null : rounded(value, n));

export function poisToGeoJson(rows: readonly PoiExportRow[]): string {
  const features = rows.map((row) => ({
    type: 'Feature',
    id: row.id,
    geometry: { type: 'Point', coordinates: [rounded(row.longitude, 7), rounded(row.latitude, 7), rounded(-row.depth, 2)] },
    properties: {
      name: row.name,
      typeCode: row.typeCode,
      type: row.typeLabel,
      status: row.status,
      recordedAtUtc: row.recordedAtUtc,
      localTime: row.localTime,
      dive: row.dive,
      vehicle: row.vehicle,
      depth: roundedOrNull(row.depth, 2),
      heightAboveSeabed: roundedOrNull(row.heightAboveSeabed, 2),
      folder: row.folder,
      tags: row.tags,
      comment: row.comment,
      photos: row.photos,
      color: row.color,
      'marker-color': row.color,
    },
  }));
  return JSON.stringify({ type: 'FeatureCollection', features }, null, 2);
}
