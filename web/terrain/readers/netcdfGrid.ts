// Classic NetCDF-3 grids (CDF-1 and CDF-2), GMT legacy or CF layout. The
// header comes from netcdfjs; values are read here from the variable's bytes.
import { NetCDFReader, type Attribute, type Variable } from 'netcdfjs';
import type { ElevationGrid } from '../elevationGrid';
import { checkGridSize } from '../gridSizeCap';

const TYPE_SIZE: Record<string, number> = { short: 2, int: 4, float: 4, double: 8 };

type Attr = number | string | undefined;

function attribute(v: Variable | undefined, name: string): Attr {
  const a = (v?.attributes as Attribute[] | undefined)?.find((x) => x.name === name);
  if (!a) return undefined;
  const value = a.value as unknown;
  // netcdfjs gives one-element numeric attributes as a number, longer ones as arrays
  return Array.isArray(value) ? (value[0] as number) : (value as number | string);
}

class NetcdfFile {
  readonly reader: NetCDFReader;
  readonly view: DataView;

  constructor(bytes: Uint8Array) {
    this.reader = new NetCDFReader(bytes);
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }

  variable(name: string): Variable | undefined {
    return this.reader.variables.find((v) => v.name === name);
  }

  dimensionSize(id: number): number {
    return this.reader.dimensions[id].size;
  }

  /** Raw values as doubles, before any unpacking; record variables are read record by record. */
  raw(v: Variable, name = v.name): Float64Array {
    const size = TYPE_SIZE[v.type];
    if (!size) throw new Error(`"${name}": unsupported NetCDF numeric type "${v.type}".`);
    const ids = v.dimensions as number[];
    const recordId = this.reader.recordDimension.id;
    const record = v.record && ids.length > 0 && ids[0] === recordId;
    const perRecord = (record ? ids.slice(1) : ids).reduce((n, id) => n * this.dimensionSize(id), 1);
    const records = record ? this.reader.recordDimension.length : 1;
    const step = record ? (this.reader.recordDimension.recordStep ?? 0) : 0;
    const count = perRecord * records;
    const end = v.offset + (records - 1) * step + perRecord * size;
    if (end > this.view.byteLength) throw new Error(`"${name}": variable data runs past the end of the file.`);
    const out = new Float64Array(count);
    const view = this.view;
    let k = 0;
    // one loop per type, so the inner loop stays monomorphic on large grids
    for (let r = 0; r < records; r++) {
      const at = v.offset + r * step;
      const end = at + perRecord * size;
      switch (v.type) {
        case 'short':
          for (let p = at; p < end; p += 2) out[k++] = view.getInt16(p, false);
          break;
        case 'int':
          for (let p = at; p < end; p += 4) out[k++] = view.getInt32(p, false);
          break;
        case 'float':
          for (let p = at; p < end; p += 4) out[k++] = view.getFloat32(p, false);
          break;
        default:
          for (let p = at; p < end; p += 8) out[k++] = view.getFloat64(p, false);
      }
    }
    return out;
  }
}

/** Unpacks into float32; the fill value is compared on the raw value, before any conversion. */
function unpack(raw: Float64Array, v: Variable): Float32Array {
  const scale = Number(attribute(v, 'scale_factor') ?? 1);
  const offset = Number(attribute(v, 'add_offset') ?? 0);
  const fill = attribute(v, '_FillValue');
  const hasFill = typeof fill === 'number';
  const out = new Float32Array(raw.length);
  for (let i = 0; i < raw.length; i++) {
    const r = raw[i];
    out[i] = r !== r || (hasFill && r === fill) ? NaN : r * scale + offset;
  }
  return out;
}

function isLatitude(v: Variable): boolean {
  const units = String(attribute(v, 'units') ?? '').toLowerCase();
  return attribute(v, 'standard_name') === 'latitude' || units.includes('degrees_north') || ['lat', 'latitude', 'y'].includes(v.name.toLowerCase());
}

function isLongitude(v: Variable): boolean {
  const units = String(attribute(v, 'units') ?? '').toLowerCase();
  return attribute(v, 'standard_name') === 'longitude' || units.includes('degrees_east') || ['lon', 'long', 'longitude', 'x'].includes(v.name.toLowerCase());
}

const METRE_UNITS = new Set(['m', 'metre', 'metres', 'meter', 'meters', 'km', 'kilometre', 'kilometer', 'kilometres', 'kilometers']);

function projectedReason(file: NetcdfFile, lat: Variable, lon: Variable, lats: Float64Array, lons: Float64Array): string | null {
  for (const v of [lon, lat]) {
    const units = String(attribute(v, 'units') ?? '').trim().toLowerCase();
    if (METRE_UNITS.has(units)) return `"${v.name}" is in ${units}`;
  }
  for (const v of file.reader.variables) {
    const mapping = attribute(v, 'grid_mapping_name');
    if (typeof mapping === 'string' && mapping !== 'latitude_longitude') return `grid mapping "${mapping}"`;
  }
  for (const x of lons) if (Math.abs(x) > 360) return `longitude ${x} is out of range`;
  for (const y of lats) if (Math.abs(y) > 90) return `latitude ${y} is out of range`;
  return null;
}

function epsgOf(file: NetcdfFile): string {
  const crs = file.reader.variables.find((v) => v.name === 'crs' || attribute(v, 'grid_mapping_name') !== undefined);
  const wkt = attribute(crs, 'crs_wkt') ?? attribute(crs, 'spatial_ref');
  const match = typeof wkt === 'string' ? /AUTHORITY\["EPSG","(\d+)"\]\]\s*$/.exec(wkt) : null;
  return match ? `EPSG:${match[1]}` : 'EPSG:4326';
}

function readCfGrid(file: NetcdfFile, name: string): ElevationGrid {
  const vars = file.reader.variables;
  const lat = vars.find(isLatitude)!;
  const lon = vars.find((v) => v !== lat && isLongitude(v))!;
  const latDim = (lat.dimensions as number[])[0];
  const lonDim = (lon.dimensions as number[])[0];
  const data = vars.find((v) => {
    const d = v.dimensions as number[];
    return v !== lat && v !== lon && d.length === 2 && d.includes(latDim) && d.includes(lonDim);
  });
  if (!data) throw new Error(`"${name}": could not identify a 2D data variable spanning the lat/lon dimensions.`);
  const lats = file.raw(lat);
  const lons = file.raw(lon);
  const reason = projectedReason(file, lat, lon, lats, lons);
  if (reason) {
    throw new Error(
      `"${name}" has projected coordinates (${reason}), not longitude and latitude. Velmora reads NetCDF terrains in WGS84 longitude and latitude.`,
    );
  }
  const width = lons.length;
  const height = lats.length;
  checkGridSize(width, height);
  const values = unpack(file.raw(data), data);
  if (values.length !== width * height) {
    throw new Error(`"${name}": "${data.name}" has ${values.length} values for a ${width}x${height} grid.`);
  }
  const latMajor = (data.dimensions as number[])[0] === latDim;
  const latDown = lats[height - 1] < lats[0];
  const lonDown = lons[width - 1] < lons[0];
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) {
    const sr = latDown ? height - 1 - r : r;
    for (let c = 0; c < width; c++) {
      const sc = lonDown ? width - 1 - c : c;
      elevations[r * width + c] = latMajor ? values[sr * width + sc] : values[sc * height + sr];
    }
  }
  return {
    width,
    height,
    elevations,
    lonMin: Math.min(lons[0], lons[width - 1]),
    lonMax: Math.max(lons[0], lons[width - 1]),
    latMin: Math.min(lats[0], lats[height - 1]),
    latMax: Math.max(lats[0], lats[height - 1]),
    resolutionLonDeg: Math.abs(lons[width - 1] - lons[0]) / (width - 1),
    resolutionLatDeg: Math.abs(lats[height - 1] - lats[0]) / (height - 1),
    sourceCrs: epsgOf(file),
    sourceFileName: name,
  };
}

function readGmtGrid(file: NetcdfFile, name: string): ElevationGrid {
  const xRange = file.raw(file.variable('x_range')!);
  const yRange = file.raw(file.variable('y_range')!);
  const spacing = file.raw(file.variable('spacing')!);
  const dimension = file.raw(file.variable('dimension')!);
  const zVar = file.variable('z')!;
  const nx = Math.round(dimension[0]);
  const ny = Math.round(dimension[1]);
  const [dx, dy] = [spacing[0], spacing[1]];
  const globalOffset = file.reader.globalAttributes.find((a) => a.name === 'node_offset')?.value;
  const nodeOffset = attribute(zVar, 'node_offset') ?? (Array.isArray(globalOffset) ? globalOffset[0] : globalOffset);
  const pixel = Number(nodeOffset) === 1;
  const x0 = xRange[0] + (pixel ? dx / 2 : 0);
  const y0 = yRange[0] + (pixel ? dy / 2 : 0);
  const x1 = x0 + (nx - 1) * dx;
  const y1 = y0 + (ny - 1) * dy;
  checkGridSize(nx, ny);
  const z = unpack(file.raw(zVar), zVar);
  if (z.length !== nx * ny) throw new Error(`"${name}": z length ${z.length} does not match dimension ${nx}x${ny}.`);
  // stored from the north: the first stored row is the last grid row
  const elevations = new Float32Array(nx * ny);
  for (let r = 0; r < ny; r++) elevations.set(z.subarray((ny - 1 - r) * nx, (ny - r) * nx), r * nx);
  return {
    width: nx,
    height: ny,
    elevations,
    lonMin: Math.min(x0, x1),
    lonMax: Math.max(x0, x1),
    latMin: Math.min(y0, y1),
    latMax: Math.max(y0, y1),
    resolutionLonDeg: Math.abs(dx),
    resolutionLatDeg: Math.abs(dy),
    sourceCrs: 'EPSG:4326',
    sourceFileName: name,
  };
}

export function readNetcdfGrid(source: ArrayBuffer | Uint8Array, name: string): ElevationGrid {
  const bytes = source instanceof Uint8Array ? source : new Uint8Array(source);
  let file: NetcdfFile;
  try {
    file = new NetcdfFile(bytes);
  } catch (error) {
    throw new Error(`"${name}" is not a valid classic NetCDF-3 file: ${error instanceof Error ? error.message : String(error)}`, { cause: error });
  }
  const has = (n: string) => file.variable(n) !== undefined;
  if (['x_range', 'y_range', 'spacing', 'dimension', 'z'].every(has)) return readGmtGrid(file, name);
  const vars = file.reader.variables;
  const lat = vars.find(isLatitude);
  if (lat && vars.some((v) => v !== lat && isLongitude(v))) return readCfGrid(file, name);
  throw new Error(`"${name}": unrecognized NetCDF variable schema (neither GMT grid nor CF lat/lon variables found).`);
}
