// A point with every field, for the tests of the points' pure pieces.
import type { Poi } from '../store/poiRecord';

/** Local time in ms. */
export const local = (y: number, m: number, d: number, h = 12, min = 0) => new Date(y, m - 1, d, h, min).getTime();

export function point(id: string, fields: Partial<Poi> = {}): Poi {
  return {
    id, projectId: 'p', name: id, comment: '', latitude: 43, longitude: 5, elevation: -40, terrainElevation: null, verticalMode: 'absolute',
    verticalOffset: 0, sourceDatasetId: null, tags: [], color: '#3b82f6', visible: true, createdAt: new Date(local(2026, 3, 4)).toISOString(),
    updatedAt: '', folderId: null, typeId: null, status: null, vehicleId: null, recordedAt: null, origin: null, ...fields,
  };
}

