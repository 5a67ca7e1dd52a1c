import type { ProjectRow } from '../data';

/** A project row with only what a test cares about filled in. */
export function projectRow(fields: Partial<ProjectRow> & { id: string }): ProjectRow {
  return {
    name: fields.id,
    description: '',
    created_at: '2025-01-01T00:00:00.000Z',
    updated_at: '2025-01-01T00:00:00.000Z',
    center_lat: null,
    center_lon: null,
    bbox_min_lat: null,
    bbox_max_lat: null,
    bbox_min_lon: null,
    bbox_max_lon: null,
    thumbnail_path: null,
    lighting: null,
    frame_origin_lon: null,
    frame_origin_lat: null,
    ...fields,
  };
}

/** A project whose bounds are a box of `side` degrees at (lat, lon), centre included. */
export function projectAt(id: string, lat: number, lon: number, side = 0.1, fields: Partial<ProjectRow> = {}): ProjectRow {
  return projectRow({
    id,
    center_lat: lat + side / 2,
    center_lon: lon + side / 2,
    bbox_min_lat: lat,
    bbox_max_lat: lat + side,
    bbox_min_lon: lon,
    bbox_max_lon: lon + side,
    ...fields,
  });
}
