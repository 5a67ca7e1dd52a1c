import proj4 from 'proj4';
import { openDbf, openShp } from 'shapefile';
import { dbfEncoding } from './codePage';
import { ShapefileReadError } from './ShapefileReadError';
import type { AttributeValue, ParsedShapefileSet, ShapefileSources, VectorBounds, VectorFeature, VectorGeometry, VectorGeometryType } from './types';

type Position = [number, number];
type Reproject = (p: Position) => Position;

const REEXPORT = 'Re-export from QGIS/ArcGIS as WGS84 (EPSG:4326)';

const TYPES: Record<string, VectorGeometryType> = {
  Point: 'point',
  MultiPoint: 'point',
  LineString: 'polyline',
  MultiLineString: 'polyline',
  Polygon: 'polygon',
  MultiPolygon: 'polygon',
};

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

function reprojector(prj: string, name: string): Reproject {
  let converter: proj4.Converter;
  try {
    converter = proj4(prj, 'EPSG:4326');
  } catch (error) {
    throw new ShapefileReadError(`"${name}"'s .prj could not be parsed: ${messageOf(error)}. ${REEXPORT} instead.`);
  }
  return (p) => {
    try {
      const [lon, lat] = converter.forward([p[0], p[1]]);
      return [lon, lat];
    } catch {
      // A point the system cannot place fails the bounds check below.
      return [NaN, NaN];
    }
  };
}

interface Extent extends VectorBounds {
  finite: boolean;
}

// Every position of a geometry, reprojected, with the extent grown over it.
function mapPositions(value: unknown, depth: number, reproject: Reproject | null, e: Extent): unknown {
  if (depth === 0) {
    const source = value as number[];
    const p: Position = reproject ? reproject([source[0], source[1]]) : [source[0], source[1]];
    if (!Number.isFinite(p[0]) || !Number.isFinite(p[1])) e.finite = false;
    if (p[0] < e.west) e.west = p[0];
    if (p[0] > e.east) e.east = p[0];
    if (p[1] < e.south) e.south = p[1];
    if (p[1] > e.north) e.north = p[1];
    return p;
  }
  const list = value as unknown[];
  const out = new Array<unknown>(list.length);
  for (let i = 0; i < list.length; i++) out[i] = mapPositions(list[i], depth - 1, reproject, e);
  return out;
}

const DEPTHS: Record<string, number> = { Point: 0, MultiPoint: 1, LineString: 1, MultiLineString: 2, Polygon: 2, MultiPolygon: 3 };

function isoDate(date: Date): string | null {
  if (Number.isNaN(date.getTime())) return null;
  // A blank dBase date ("        " or "00000000") comes out of the reader as day 0 of
  // month 0 of year 0, which the Date constructor turns into 1899-11-30.
  if (date.getFullYear() === 1899 && date.getMonth() === 10 && date.getDate() === 30) return null;
  const pad = (n: number, width = 2) => String(n).padStart(width, '0');
  // The reader builds dBase dates at local midnight; their calendar day is the stored one.
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

function cleanRecord(record: Record<string, unknown>): Record<string, AttributeValue> {
  const out: Record<string, AttributeValue> = {};
  for (const [rawKey, value] of Object.entries(record)) {
    const key = rawKey.replace(/\0/g, '').trim();
    if (typeof value === 'string') {
      const text = value.replace(/\0/g, '').trim();
      out[key] = text === '' ? null : text;
    } else if (value instanceof Date) out[key] = isoDate(value);
    else if (typeof value === 'number' || typeof value === 'boolean') out[key] = value;
    else out[key] = null;
  }
  return out;
}

async function readAll<T>(source: { read(): Promise<{ done: boolean; value: T }> }): Promise<T[]> {
  const out: T[] = [];
  for (;;) {
    const next = await source.read();
    if (next.done) return out;
    out.push(next.value);
  }
}

/**
 * One shapefile set read into WGS84 features: reprojected from its .prj (WGS84 without
 * one), null shapes skipped and counted, records kept beside their shapes by number,
 * and refused when the result would land off the globe.
 */
export async function parseShapefileSet(sources: ShapefileSources, name: string): Promise<ParsedShapefileSet> {
  const quoted = `"${name}"`;
  const reproject = sources.prj != null ? reprojector(sources.prj, name) : null;

  let shapes: ({ type: string; coordinates: unknown } | null)[];
  try {
    shapes = await readAll(await openShp(sources.shp));
  } catch (error) {
    throw new ShapefileReadError(`${quoted} could not be parsed as a .shp file: ${messageOf(error)}`);
  }
  if (shapes.length === 0) throw new ShapefileReadError(`${quoted} has no features.`);

  let records: Record<string, unknown>[] = [];
  if (sources.dbf) {
    try {
      records = await readAll(await openDbf(sources.dbf, { encoding: dbfEncoding(sources.cpg) }));
    } catch (error) {
      throw new ShapefileReadError(`${quoted}'s .dbf could not be read: ${messageOf(error)}`);
    }
  }

  const extent: Extent = { west: Infinity, south: Infinity, east: -Infinity, north: -Infinity, finite: true };
  const features: VectorFeature[] = [];
  let geometryType: VectorGeometryType | null = null;
  let skipped = 0;
  shapes.forEach((shape, index) => {
    if (!shape) {
      skipped++;
      return;
    }
    const depth = DEPTHS[shape.type];
    if (depth === undefined) return;
    geometryType ??= TYPES[shape.type];
    const geometry = { type: shape.type, coordinates: mapPositions(shape.coordinates, depth, reproject, extent) } as VectorGeometry;
    features.push({ geometry, properties: index < records.length ? cleanRecord(records[index]) : {} });
  });
  if (!geometryType) throw new ShapefileReadError(`${quoted} has no usable (non-null) geometry.`);

  const { west, south, east, north } = extent;
  if (!extent.finite || ![west, south, east, north].every(Number.isFinite)) throw new ShapefileReadError(`${quoted} has no usable geometry.`);
  if (west < -180 || east > 180 || south < -90 || north > 90) {
    const f = (v: number) => v.toFixed(1);
    throw new ShapefileReadError(
      `${quoted} reprojected to out-of-range coordinates (west=${f(west)}, south=${f(south)}, east=${f(east)}, north=${f(north)}) -- ` +
        `its .prj declares a coordinate system this app couldn't correctly reproject to WGS84. ${REEXPORT} and retry.`,
    );
  }
  return { features, geometryType, bounds: { west, south, east, north }, sourceCrs: sources.prj ?? null, skippedNullGeometryCount: skipped };
}
