// What the project service reads and writes of the import worker's contract.
// Structural on purpose: the terrain feature owns the full records and passes
// them here unchanged.

export interface FrameOrigin {
  lon: number;
  lat: number;
  elevation: number;
}

export type TerrainCoordinateSystem = { kind: 'wgs84' } | { kind: 'utm'; zone: number; hemisphere: 'N' | 'S' };

export interface TerrainImportRequest {
  type: 'import';
  format: 'xyz' | 'emo' | 'geotiff' | 'netcdf' | 'gebco';
  sourceFileName: string;
  frameOrigin?: FrameOrigin;
  text?: string;
  buffer?: ArrayBuffer;
  delimiter?: string;
  hasHeader?: boolean;
  mapping?: { lonColumn: number; latColumn: number; elevationColumn: number };
  coordinateSystem?: TerrainCoordinateSystem;
  elevationSign?: 'elevation' | 'depth';
}

export interface TerrainImportResult {
  metadata: {
    pointCount: number;
    center: { lat: number; lon: number };
    latRange: { min: number; max: number };
    lonRange: { min: number; max: number };
  };
  origin: FrameOrigin;
  naturalOrigin: FrameOrigin;
}
