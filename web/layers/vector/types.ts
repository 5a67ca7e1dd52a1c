// What a shapefile becomes once read, and a vector layer as the project stores it.

export type VectorGeometryType = 'point' | 'polyline' | 'polygon';

/** WGS84 degrees. */
export interface VectorBounds {
  west: number;
  south: number;
  east: number;
  north: number;
}

type Position = [number, number];

/** A GeoJSON geometry in WGS84 longitude, latitude pairs. */
export type VectorGeometry =
  | { type: 'Point'; coordinates: Position }
  | { type: 'MultiPoint'; coordinates: Position[] }
  | { type: 'LineString'; coordinates: Position[] }
  | { type: 'MultiLineString'; coordinates: Position[][] }
  | { type: 'Polygon'; coordinates: Position[][] }
  | { type: 'MultiPolygon'; coordinates: Position[][][] };

export type AttributeValue = string | number | boolean | null;

export interface VectorFeature {
  geometry: VectorGeometry;
  /** The attribute record of the same record number, in field order. */
  properties: Record<string, AttributeValue>;
}

/** The files of one shapefile, found by base name; each part a chosen file or null. */
export interface ShapefileSet<F = File> {
  baseName: string;
  shp: F | null;
  dbf: F | null;
  prj: F | null;
  cpg: F | null;
}

/** The parts of one set as read: the .prj as text, the others as bytes. */
export interface ShapefileSources {
  shp: Uint8Array;
  dbf?: Uint8Array | null;
  prj?: string | null;
  cpg?: Uint8Array | null;
}

export interface ParsedShapefileSet {
  features: VectorFeature[];
  geometryType: VectorGeometryType;
  bounds: VectorBounds;
  sourceCrs: string | null;
  skippedNullGeometryCount: number;
}

export interface VectorLayer {
  id: string;
  projectId: string;
  /** The terrain it is drawn on. */
  sourceLayerId: string;
  name: string;
  originalFilename: string;
  geometryType: VectorGeometryType;
  /** The stored .shp, relative to the application data folder. */
  projectPath: string;
  sourceCrs: string | null;
  bounds: VectorBounds;
  features: VectorFeature[];
  color: string;
  opacity: number;
  visible: boolean;
  createdAt: string;
}

/** One point of a drawn part, its elevation a scene height already lifted off the seabed. */
export interface VectorPoint {
  lon: number;
  lat: number;
  elevation: number;
}

export interface FlatVectorPart {
  featureIndex: number;
  points: VectorPoint[];
}
