// Rows as stored: snake_case columns, TEXT as strings,
// REAL and INTEGER as numbers, NULL as null.

export interface ProjectRow {
  id: string;
  name: string;
  description: string;
  created_at: string;
  updated_at: string;
  center_lat: number | null;
  center_lon: number | null;
  bbox_min_lat: number | null;
  bbox_max_lat: number | null;
  bbox_min_lon: number | null;
  bbox_max_lon: number | null;
  thumbnail_path: string | null;
  lighting: string | null;
  frame_origin_lon: number | null;
  frame_origin_lat: number | null;
}

export type DatasetFormat = 'xyz' | 'geotiff' | 'netcdf' | 'gebco' | 'emo';

export interface DatasetRow {
  id: string;
  project_id: string;
  name: string;
  source_path: string;
  format: DatasetFormat;
  delimiter: string;
  has_header: number;
  lon_column: number;
  lat_column: number;
  elevation_column: number;
  point_count: number | null;
  created_at: string;
  coordinate_system_kind: string;
  utm_zone: number | null;
  utm_hemisphere: string | null;
  style: string | null;
  elevation_sign: string;
  visible: number;
}
