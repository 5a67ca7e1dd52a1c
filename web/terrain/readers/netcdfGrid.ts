// Classic NetCDF-3 grids (CDF-1 and CDF-2), GMT legacy or CF layout. The
// header comes from netcdfjs; values are read here from the variable's bytes.
import { NetCDFReader, type Attribute, type Variable } from 'netcdfjs';
import type { ElevationGrid } from '../elevationGrid';
import { checkGridSize } from '../gridSizeCap';
import { metresPerUnit } from './heightUnits';

const TYPE_SIZE: Record<string, number> = { byte: 1, short: 2, int: 4, float: 4, double: 8 };
const TYPE_KIND: Record<string, number> = { byte: 0, short: 1, int: 2, float: 3, double: 4 };
// values decoded per stretch of a stored row
const CHUNK = 4096;
const scratchBuffer = new ArrayBuffer(CHUNK * 4);
const scratch = {
  bytes: new Uint8Array(scratchBuffer),
  u32: new Uint32Array(scratchBuffer),
  u16: new Uint16Array(scratchBuffer),
  f32: new Float32Array(scratchBuffer),
  i32: new Int32Array(scratchBuffer),
  i16: new Int16Array(scratchBuffer),
};
const HOST_LITTLE = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
const HDF5_SIGNATURE = [0x89, 0x48, 0x44, 0x46, 0x0d, 0x0a, 0x1a, 0x0a];

/** Where each stored value goes: index base + outer * outerStride + inner * innerStride, inner running fastest. */
interface ValuePlacement {
  inner: number;
  base: number;
  outerStride: number;
  innerStride: number;
}

/** Packing, no-data and unit of a height variable. */
interface Conversion {
  scale: number;
  offset: number;
  fill: number | undefined;
  missing: number | undefined;
  unsignedBits: number;
  /** metres per unit, negated for heights stored positive down */
  factor: number;
}

type Attr = number | string | undefined;

function attribute(v: Variable | undefined, name: string): Attr {
  const a = (v?.attributes as Attribute[] | undefined)?.find((x) => x.name === name);
  if (!a) return undefined;
  const value = a.value as unknown;
  // netcdfjs gives one-element numeric attributes as a number, longer ones as arrays
  const first = Array.isArray(value) ? (value[0] as number) : (value as number | string);
  // and byte attributes unsigned, where the format's bytes are signed
  return a.type === 'byte' && typeof first === 'number' && first > 127 ? first - 256 : first;
}

class NetcdfFile {
  readonly reader: NetCDFReader;
  readonly view: DataView;

  readonly name: string;
  /** a new import, not a stored terrain rebuilt: the refusals added since it was stored apply */
  readonly atImport: boolean;
  /** the caller handed the bytes over: they may be rewritten in place */
  readonly reuseBytes: boolean;

  constructor(bytes: Uint8Array, name: string, atImport: boolean, reuseBytes: boolean) {
    this.atImport = atImport;
    this.reuseBytes = reuseBytes;
    this.reader = new NetCDFReader(bytes);
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.name = name;
  }

  /** Per record: byte offset of its first value and the values it holds. */
  #extent(v: Variable): { size: number; records: number; step: number; perRecord: number } {
    const size = TYPE_SIZE[v.type];
    if (!size) throw new Error(`"${this.name}": "${v.name}": unsupported NetCDF numeric type "${v.type}".`);
    const ids = v.dimensions as number[];
    const recordId = this.reader.recordDimension.id;
    const record = v.record && ids.length > 0 && ids[0] === recordId;
    const perRecord = (record ? ids.slice(1) : ids).reduce((n, id) => n * this.dimensionSize(id), 1);
    const records = record ? this.reader.recordDimension.length : 1;
    const step = record ? (this.reader.recordDimension.recordStep ?? 0) : 0;
    const end = v.offset + (records - 1) * step + perRecord * size;
    if (end > this.view.byteLength) throw new Error(`"${this.name}": "${v.name}": variable data runs past the end of the file.`);
    return { size, records, step, perRecord };
  }

  count(v: Variable): number {
    const { records, perRecord } = this.#extent(v);
    return records * perRecord;
  }

  /**
   * Reads, unpacks, converts and places every value of a variable in one pass
   * into out; the no-data values are compared on the stored value.
   */
  decodeInto(v: Variable, out: Float32Array, at: ValuePlacement, c: Conversion): void {
    const { size, records, step, perRecord } = this.#extent(v);
    const kind = TYPE_KIND[v.type];
    const view = this.view;
    let inner = 0;
    let row = at.base;
    for (let r = 0; r < records; r++) {
      const first = v.offset + r * step;
      const end = first + perRecord * size;
      if (kind >= 1 && kind <= 3) {
        // a stored run along the inner axis at a time, each type in its own loop so every access stays monomorphic
        for (let p = first; p < end; ) {
          const count = Math.min(at.inner - inner, (end - p) / size);
          const d = row + inner * at.innerStride;
          if (kind === 3) placeFloats(view, p, count, out, d, at.innerStride, c);
          else placeIntegers(view, p, count, size, out, d, at.innerStride, c);
          p += count * size;
          inner += count;
          if (inner === at.inner) {
            inner = 0;
            row += at.outerStride;
          }
        }
        continue;
      }
      const { scale, offset, factor } = c;
      const fill = c.fill ?? NaN;
      const missing = c.missing ?? NaN;
      const wrap = c.unsignedBits > 0 ? 2 ** c.unsignedBits : 0;
      for (let p = first; p < end; p += size) {
        const raw = kind === 4 ? view.getFloat64(p, false) : view.getInt8(p);
        let value = NaN;
        if (raw === raw && raw !== fill && raw !== missing) {
          const stored = raw < 0 && wrap ? raw + wrap : raw;
          value = stored * scale + offset;
          if (factor !== 1) value *= factor;
        }
        out[row + inner * at.innerStride] = value;
        if (++inner === at.inner) {
          inner = 0;
          row += at.outerStride;
        }
      }
    }
  }

  /**
   * With the bytes handed over, plain float32 heights stored row by row are
   * turned into host order and grid order where they lie, and answered as a
   * view of them. Null when the variable is not stored so.
   */
  decodeInPlace(v: Variable, at: ValuePlacement, c: Conversion): Float32Array | null {
    if (!this.reuseBytes || v.type !== 'float' || v.record) return null;
    if (c.scale !== 1 || c.offset !== 0 || c.factor !== 1) return null;
    const { perRecord } = this.#extent(v);
    const width = at.inner;
    const height = perRecord / width;
    if (Math.abs(at.innerStride) !== 1 || Math.abs(at.outerStride) !== width || !Number.isInteger(height)) return null;
    const start = this.view.byteOffset + v.offset;
    if (start % 4 !== 0) return null;
    const words = new Int32Array(this.view.buffer, start, perRecord);
    const nodata = [...noDataBits(c.fill), ...noDataBits(c.missing)];
    const [n0 = 0, n1 = n0, n2 = n0, n3 = n0] = nodata;
    // a stretch at a time: the loop is optimised after a few calls rather than waiting on a replacement mid-loop
    for (let from = 0; from < perRecord; from += IN_PLACE_SPAN) {
      const n = Math.min(IN_PLACE_SPAN, perRecord - from);
      const u = words.subarray(from, from + n);
      if (!HOST_LITTLE) {
        if (nodata.length > 0) copyWords(u, n, words, from, 1, true, n0, n1, n2, n3);
      } else if (nodata.length > 0) swapWordsChecked(u, n, words, from, 1, n0, n1, n2, n3);
      else swapWords(u, n, words, from, 1);
    }
    if (at.outerStride < 0) reverseRows(words, width, height);
    if (at.innerStride < 0) for (let r = 0; r < height; r++) words.subarray(r * width, (r + 1) * width).reverse();
    return new Float32Array(this.view.buffer, start, perRecord);
  }

  variable(name: string): Variable | undefined {
    return this.reader.variables.find((v) => v.name === name);
  }

  dimensionSize(id: number): number {
    return this.reader.dimensions[id].size;
  }

  /** Stored values as doubles, unconverted: coordinates and the small GMT header variables. */
  raw(v: Variable): Float64Array {
    const { size, records, step, perRecord } = this.#extent(v);
    const kind = TYPE_KIND[v.type];
    const view = this.view;
    const out = new Float64Array(records * perRecord);
    let k = 0;
    for (let r = 0; r < records; r++) {
      const first = v.offset + r * step;
      for (let i = 0, p = first; i < perRecord; i++, p += size) {
        out[k++] =
          kind === 4 ? view.getFloat64(p, false)
          : kind === 3 ? view.getFloat32(p, false)
          : kind === 2 ? view.getInt32(p, false)
          : kind === 1 ? view.getInt16(p, false)
          : view.getInt8(p);
      }
    }
    return out;
  }
}

const NAN_BITS = 0x7fc00000;
const IN_PLACE_SPAN = 1 << 16;
const word = new DataView(new ArrayBuffer(4));

/** The float32 bit patterns (as int32) a no-data value matches: none when no float32 equals it, both zeros for 0. */
function noDataBits(v: number | undefined): number[] {
  if (v === undefined || v !== v || Math.fround(v) !== v) return [];
  if (v === 0) return [0, 0x80000000 | 0];
  word.setFloat32(0, v);
  return [word.getInt32(0)];
}

/**
 * count big-endian float32 values from byte p of the file into out at d, d + stride, ...
 * The bits go straight into out (byte-swapped on a little-endian host); unconverted
 * values meet their no-data patterns as integers in the same pass, converted ones
 * are converted in place after it. A value is the same float32 either way.
 */
function placeFloats(view: DataView, p: number, count: number, out: Float32Array, d: number, stride: number, c: Conversion): void {
  const { scale, offset, factor } = c;
  const plain = scale === 1 && offset === 0 && factor === 1;
  const nodata = plain ? [...noDataBits(c.fill), ...noDataBits(c.missing)] : [];
  const checked = nodata.length > 0;
  // unused slots repeat the first pattern, so every comparison stays one of the real ones
  const [n0 = 0, n1 = n0, n2 = n0, n3 = n0] = nodata;
  const bits = new Int32Array(out.buffer, out.byteOffset, out.length);
  const at = view.byteOffset + p;
  // classic offsets are 4-byte aligned, so the file's words are usually read in place
  const aligned = at % 4 === 0;
  for (let done = 0; done < count; ) {
    const n = aligned ? count : Math.min(count - done, CHUNK);
    let u: Int32Array;
    if (aligned) u = new Int32Array(view.buffer, at, n);
    else {
      scratch.bytes.set(new Uint8Array(view.buffer, at + done * 4, n * 4));
      u = scratch.i32;
    }
    const j = d + done * stride;
    if (!HOST_LITTLE) copyWords(u, n, bits, j, stride, checked, n0, n1, n2, n3);
    else if (checked) swapWordsChecked(u, n, bits, j, stride, n0, n1, n2, n3);
    else swapWords(u, n, bits, j, stride);
    done += n;
  }
  if (plain) return;
  const fill = c.fill ?? NaN;
  const missing = c.missing ?? NaN;
  const last = d + (count - 1) * stride;
  const lo = Math.min(d, last);
  const hi = Math.max(d, last);
  // stride is ±1 or a whole row; every value in [lo, hi] at that step was written above
  const step = Math.abs(stride);
  for (let j = lo; j <= hi; j += step) {
    const x = out[j];
    let value = NaN;
    if (x === x && x !== fill && x !== missing) {
      value = x * scale + offset;
      if (factor !== 1) value *= factor;
    }
    out[j] = value;
  }
}

function reverseRows(words: Int32Array, width: number, height: number): void {
  const row = new Int32Array(width);
  for (let a = 0, b = height - 1; a < b; a++, b--) {
    const top = words.subarray(a * width, (a + 1) * width);
    const bottom = words.subarray(b * width, (b + 1) * width);
    row.set(top);
    top.set(bottom);
    bottom.set(row);
  }
}

// The three word loops are apart so that each stays small and branch-free for the compiler.
function swapWords(u: Int32Array, n: number, bits: Int32Array, j: number, stride: number): void {
  for (let i = 0; i < n; i++, j += stride) {
    const x = u[i];
    bits[j] = (x >>> 24) | ((x >>> 8) & 0xff00) | ((x & 0xff00) << 8) | (x << 24);
  }
}

function swapWordsChecked(u: Int32Array, n: number, bits: Int32Array, j: number, stride: number, n0: number, n1: number, n2: number, n3: number): void {
  for (let i = 0; i < n; i++, j += stride) {
    const x = u[i];
    const y = (x >>> 24) | ((x >>> 8) & 0xff00) | ((x & 0xff00) << 8) | (x << 24);
    bits[j] = y === n0 || y === n1 || y === n2 || y === n3 ? NAN_BITS : y;
  }
}

function copyWords(u: Int32Array, n: number, bits: Int32Array, j: number, stride: number, checked: boolean, n0: number, n1: number, n2: number, n3: number): void {
  for (let i = 0; i < n; i++, j += stride) {
    const y = u[i];
    bits[j] = checked && (y === n0 || y === n1 || y === n2 || y === n3) ? NAN_BITS : y;
  }
}

/** count big-endian 2- or 4-byte integers from byte p into out at d, d + stride, ..., unpacked and converted. */
function placeIntegers(view: DataView, p: number, count: number, size: number, out: Float32Array, d: number, stride: number, c: Conversion): void {
  const { scale, offset, factor } = c;
  const fill = c.fill ?? NaN;
  const missing = c.missing ?? NaN;
  const wrap = c.unsignedBits > 0 ? 2 ** c.unsignedBits : 0;
  for (let done = 0; done < count; ) {
    const n = Math.min(count - done, CHUNK);
    scratch.bytes.set(new Uint8Array(view.buffer, view.byteOffset + p + done * size, n * size));
    if (HOST_LITTLE) {
      if (size === 4) {
        const u = scratch.u32;
        for (let i = 0; i < n; i++) {
          const x = u[i];
          u[i] = (x >>> 24) | ((x >>> 8) & 0xff00) | ((x & 0xff00) << 8) | (x << 24);
        }
      } else {
        const u = scratch.u16;
        for (let i = 0; i < n; i++) {
          const x = u[i];
          u[i] = (x >>> 8) | ((x & 0xff) << 8);
        }
      }
    }
    const j0 = d + done * stride;
    if (size === 4) convertIntegers(scratch.i32, n, out, j0, stride, scale, offset, factor, fill, missing, wrap);
    else convertIntegers(scratch.i16, n, out, j0, stride, scale, offset, factor, fill, missing, wrap);
    done += n;
  }
}

function convertIntegers(
  values: Int16Array | Int32Array, n: number, out: Float32Array, j: number, stride: number,
  scale: number, offset: number, factor: number, fill: number, missing: number, wrap: number,
): void {
  for (let i = 0; i < n; i++, j += stride) {
    const raw = values[i];
    let value = NaN;
    if (raw !== fill && raw !== missing) {
      value = (raw < 0 && wrap ? raw + wrap : raw) * scale + offset;
      if (factor !== 1) value *= factor;
    }
    out[j] = value;
  }
}

/** Packing, no-data, units and sign of a height variable; unitsFrom is where GMT files keep the units. */
function conversionOf(file: NetcdfFile, v: Variable, unitsFrom: Variable = v): Conversion {
  const numberOr = (a: Attr, fallback: number) => (typeof a === 'number' ? a : fallback);
  const units = attribute(v, 'units') ?? attribute(unitsFrom, 'units');
  const metres = metresPerUnit(typeof units === 'string' ? units : undefined);
  if (metres === null && file.atImport) {
    throw new Error(`"${file.name}": "${v.name}" has units "${String(units)}", which is not a length. Velmora reads heights in metres, kilometres or feet.`);
  }
  const positive = attribute(v, 'positive');
  const down = typeof positive === 'string' && positive.trim().toLowerCase() === 'down';
  const unsigned = attribute(v, '_Unsigned');
  const bits = typeof unsigned === 'string' && unsigned.trim().toLowerCase() === 'true' ? ({ byte: 8, short: 16, int: 32 } as Record<string, number>)[v.type] ?? 0 : 0;
  const fill = attribute(v, '_FillValue');
  const missing = attribute(v, 'missing_value');
  return {
    scale: numberOr(attribute(v, 'scale_factor'), 1),
    offset: numberOr(attribute(v, 'add_offset'), 0),
    fill: typeof fill === 'number' ? fill : undefined,
    missing: typeof missing === 'number' ? missing : undefined,
    unsignedBits: bits,
    factor: (down ? -1 : 1) * (metres ?? 1),
  };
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

/** Why coordinates are not longitude and latitude, or null when they are. */
function projectedReason(file: NetcdfFile, axes: Variable[], lons: ArrayLike<number>, lats: ArrayLike<number>): string | null {
  for (const v of axes) {
    const units = String(attribute(v, 'units') ?? '').trim().toLowerCase();
    if (METRE_UNITS.has(units)) return `"${v.name}" is in ${units}`;
  }
  for (const v of file.reader.variables) {
    const mapping = attribute(v, 'grid_mapping_name');
    if (typeof mapping === 'string' && mapping !== 'latitude_longitude') return `grid mapping "${mapping}"`;
  }
  for (let i = 0; i < lons.length; i++) if (Math.abs(lons[i]) > 360) return `longitude ${lons[i]} is out of range`;
  for (let i = 0; i < lats.length; i++) if (Math.abs(lats[i]) > 90) return `latitude ${lats[i]} is out of range`;
  return null;
}

function projectedText(name: string, reason: string, file: NetcdfFile): string {
  const code = carriedEpsg(file);
  const named = code ? `${reason}, EPSG:${code}` : reason;
  return `"${name}" has projected coordinates (${named}), not longitude and latitude. Velmora reads NetCDF terrains in WGS84 longitude and latitude.`;
}

/** The EPSG code a grid-mapping variable carries, in its WKT's last authority clause or an epsg_code attribute. */
function carriedEpsg(file: NetcdfFile): string | null {
  for (const v of file.reader.variables) {
    if (v.name !== 'crs' && attribute(v, 'grid_mapping_name') === undefined) continue;
    const code = attribute(v, 'epsg_code');
    const fromCode = typeof code === 'string' ? /(\d+)\s*$/.exec(code) : typeof code === 'number' ? [String(code), String(code)] : null;
    if (fromCode) return fromCode[1];
    const wkt = attribute(v, 'crs_wkt') ?? attribute(v, 'spatial_ref');
    const match = typeof wkt === 'string' ? /AUTHORITY\["EPSG","(\d+)"\]\]\s*$/.exec(wkt) ?? /ID\["EPSG",(\d+)\]\]\s*$/.exec(wkt) : null;
    if (match) return match[1];
  }
  return null;
}

function epsgOf(file: NetcdfFile): string {
  const crs = file.reader.variables.find((v) => v.name === 'crs' || attribute(v, 'grid_mapping_name') !== undefined);
  const wkt = attribute(crs, 'crs_wkt') ?? attribute(crs, 'spatial_ref');
  const match = typeof wkt === 'string' ? /AUTHORITY\["EPSG","(\d+)"\]\]\s*$/.exec(wkt) : null;
  return match ? `EPSG:${match[1]}` : 'EPSG:4326';
}

function decodeGrid(file: NetcdfFile, v: Variable, count: number, at: ValuePlacement, c: Conversion): Float32Array {
  const inPlace = file.decodeInPlace(v, at, c);
  if (inPlace) return inPlace;
  const elevations = new Float32Array(count);
  file.decodeInto(v, elevations, at, c);
  return elevations;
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
  const reason = projectedReason(file, [lon, lat], lons, lats);
  if (reason) throw new Error(projectedText(name, reason, file));
  const width = lons.length;
  const height = lats.length;
  checkGridSize(width, height);
  const count = file.count(data);
  if (count !== width * height) {
    throw new Error(`"${name}": "${data.name}" has ${count} values for a ${width}x${height} grid.`);
  }
  const latMajor = (data.dimensions as number[])[0] === latDim;
  const latDown = lats[height - 1] < lats[0];
  const lonDown = lons[width - 1] < lons[0];
  // a step of one stored value along latitude or longitude, in grid order
  const latStep = latDown ? -width : width;
  const lonStep = lonDown ? -1 : 1;
  const placement = {
    inner: latMajor ? width : height,
    base: (latDown ? (height - 1) * width : 0) + (lonDown ? width - 1 : 0),
    outerStride: latMajor ? latStep : lonStep,
    innerStride: latMajor ? lonStep : latStep,
  };
  const elevations = decodeGrid(file, data, width * height, placement, conversionOf(file, data));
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
  const xVar = file.variable('x_range')!;
  const yVar = file.variable('y_range')!;
  const xRange = file.raw(xVar);
  const yRange = file.raw(yVar);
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
  const count = file.count(zVar);
  if (count !== nx * ny) throw new Error(`"${name}": z length ${count} does not match dimension ${nx}x${ny}.`);
  const reason = file.atImport ? projectedReason(file, [xVar, yVar], [x0, x1], [y0, y1]) : null;
  if (reason) throw new Error(projectedText(name, reason, file));
  // stored from the north: the first stored row is the last grid row
  const placement = { inner: nx, base: (ny - 1) * nx, outerStride: -nx, innerStride: 1 };
  const elevations = decodeGrid(file, zVar, nx * ny, placement, conversionOf(file, zVar, file.variable('z_range')));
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

/** A plain reason for the files people take for classic NetCDF, instead of the parser's words. */
function notClassicReason(bytes: Uint8Array): string | null {
  if (HDF5_SIGNATURE.every((b, i) => bytes[i] === b)) {
    return 'it is a NetCDF-4 (HDF5) file; Velmora reads classic NetCDF-3 grids. Convert it with nccopy -k classic.';
  }
  if (bytes[0] === 0x43 && bytes[1] === 0x44 && bytes[2] === 0x46) return null;
  // the first bytes all printable: a text grid under a NetCDF name
  const head = bytes.subarray(0, 256);
  if (head.length > 0 && head.every((b) => b === 9 || b === 10 || b === 13 || (b >= 32 && b < 127))) {
    return 'it is a text file; Velmora reads classic NetCDF-3 grids. Import a text grid as XYZ instead.';
  }
  return null;
}

/**
 * atImport: a new import, where the refusals added since a stored terrain was imported apply.
 * reuseBytes: the caller hands the bytes over, and the heights may be kept as a view of them.
 */
export function readNetcdfGrid(source: ArrayBuffer | Uint8Array, name: string, atImport = true, reuseBytes = false): ElevationGrid {
  const bytes = source instanceof Uint8Array ? source : new Uint8Array(source);
  const lead = `"${name}" is not a valid classic NetCDF-3 file: `;
  const other = notClassicReason(bytes);
  if (other) throw new Error(lead + other);
  let file: NetcdfFile;
  try {
    file = new NetcdfFile(bytes, name, atImport, reuseBytes);
  } catch (error) {
    throw new Error(lead + (error instanceof Error ? error.message : String(error)), { cause: error });
  }
  const has = (n: string) => file.variable(n) !== undefined;
  if (['x_range', 'y_range', 'spacing', 'dimension', 'z'].every(has)) return readGmtGrid(file, name);
  const vars = file.reader.variables;
  const lat = vars.find(isLatitude);
  if (lat && vars.some((v) => v !== lat && isLongitude(v))) return readCfGrid(file, name);
  throw new Error(`"${name}": unrecognized NetCDF variable schema (neither GMT grid nor CF lat/lon variables found).`);
}
