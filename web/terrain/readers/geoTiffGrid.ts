import { fromArrayBuffer, type GeoTIFFImage } from 'geotiff';
import type { ElevationGrid } from '../elevationGrid';
import { checkGridSize } from '../gridSizeCap';
import { describeGeoTiffCrs, type CrsGeoKeys } from './describeGeoTiffCrs';
import type { StartTileDecoders } from './tileDecoders';

// a view of a whole buffer is read in place; only a part of a larger one is copied out
function arrayBufferOf(bytes: ArrayBuffer | Uint8Array): ArrayBuffer {
  if (bytes instanceof ArrayBuffer) return bytes;
  if (bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength) return bytes.buffer as ArrayBuffer;
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}

const PHOTOMETRIC_COLOUR: Record<number, string> = { 2: 'RGB', 3: 'palette', 6: 'YCbCr' };
const PIXEL_IS_POINT = 2;

/**
 * The first image of a geographic WGS84 GeoTIFF, south row first, bounds at
 * pixel centres. Refusals new to a stored terrain (a colour image) apply only
 * to a new import (atImport). With reuseBytes the caller hands the bytes over:
 * the heights may be reordered where they lie and kept as a view of them.
 * With decoders, a compressed file's blocks are decoded side by side in them.
 */
export async function readGeoTiffGrid(
  bytes: ArrayBuffer | Uint8Array,
  name: string,
  atImport = true,
  reuseBytes = false,
  decoders?: StartTileDecoders,
): Promise<ElevationGrid> {
  const buffer = arrayBufferOf(bytes);
  const tiff = await fromArrayBuffer(buffer);
  const image = await tiff.getImage(0);
  const directory = image.getFileDirectory();
  const keys = image.getGeoKeys() as CrsGeoKeys | null;
  if (!keys || !directory.hasTag('GeoKeyDirectory')) {
    throw new Error(`"${name}" has no GeoTIFF georeferencing (GeoKeyDirectory) -- not a valid bathymetry source.`);
  }
  // the library would derive a box from ModelTransformation alone; only scale plus tie point is read here
  if (!directory.hasTag('ModelPixelScale') || !directory.hasTag('ModelTiepoint')) {
    throw new Error(`"${name}" has no affine transform (ModelPixelScale/ModelTiepoint) -- not a georeferenced GeoTIFF.`);
  }
  if (keys.GTModelTypeGeoKey !== 2 || keys.GeographicTypeGeoKey !== 4326) {
    throw new Error(`This GeoTIFF is in ${describeGeoTiffCrs(keys)}. Velmora reads GeoTIFF terrains in WGS84 (EPSG:4326).`);
  }
  if (!(image.getSamplesPerPixel() >= 1)) throw new Error(`"${name}" has no raster bands.`);
  const colour = PHOTOMETRIC_COLOUR[Number(directory.getValue('PhotometricInterpretation'))];
  if (colour && atImport) {
    throw new Error(`"${name}" is a colour image (${colour}), not a grid of heights. Velmora reads GeoTIFF terrains with the heights in the first band.`);
  }
  const width = image.getWidth();
  const height = image.getHeight();
  checkGridSize(width, height);
  const noData = image.getGDALNoData();
  const [west, south, east, north] = image.getBoundingBox();
  const dx = (east - west) / width;
  const dy = (north - south) / height;
  const elevations = (await readPlainBlocks(image, buffer, noData, reuseBytes)) ?? (await readFirstBand(image, noData, decoders));
  // samples that mark points sit at the tie points; those that cover areas, at the pixel centres
  const inset = keys.GTRasterTypeGeoKey === PIXEL_IS_POINT ? 0 : 0.5;
  return {
    width,
    height,
    elevations,
    lonMin: west + dx * inset,
    lonMax: east - dx * (1 - inset),
    latMin: south + dy * (1 - inset),
    latMax: north - dy * inset,
    resolutionLonDeg: dx,
    resolutionLatDeg: dy,
    sourceCrs: 'EPSG:4326',
    sourceFileName: name,
  };
}

// Compare on the stored value: a float32 band holds the no-data value rounded to float32.
function noDataMarker(noData: number | null, float32: boolean): number | null {
  return noData === null ? null : float32 ? Math.fround(noData) : noData;
}

/** The first band through the library's decoder, image rows flipped so the south row comes first. */
async function readFirstBand(image: GeoTIFFImage, noData: number | null, decoders?: StartTileDecoders): Promise<Float32Array> {
  const width = image.getWidth();
  const height = image.getHeight();
  const compressed = (image.getFileDirectory().getValue('Compression') ?? 1) !== 1;
  const blocks = Math.ceil(width / image.getTileWidth()) * Math.ceil(height / image.getTileHeight());
  const pool = decoders && compressed && blocks > 1 ? decoders() : null;
  let bands: ArrayLike<number>[];
  try {
    bands = (await image.readRasters({ samples: [0], pool })) as unknown as ArrayLike<number>[];
  } finally {
    void pool?.destroy();
  }
  const [band] = bands;
  const marker = noDataMarker(noData, band instanceof Float32Array);
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) {
    const from = r * width;
    const to = (height - 1 - r) * width;
    for (let c = 0; c < width; c++) {
      const v = band[from + c];
      elevations[to + c] = v === marker ? NaN : v;
    }
  }
  return elevations;
}

type RowArray = Float32Array | Float64Array | Int16Array | Int32Array | Uint16Array | Uint8Array;
type RowType = { size: number; view: (buffer: ArrayBuffer, at: number, count: number) => RowArray };

const ROW_TYPES: Record<string, RowType> = {
  '3:32': { size: 4, view: (b, at, n) => new Float32Array(b, at, n) },
  '3:64': { size: 8, view: (b, at, n) => new Float64Array(b, at, n) },
  '2:16': { size: 2, view: (b, at, n) => new Int16Array(b, at, n) },
  '2:32': { size: 4, view: (b, at, n) => new Int32Array(b, at, n) },
  '1:16': { size: 2, view: (b, at, n) => new Uint16Array(b, at, n) },
  '1:8': { size: 1, view: (b, at, n) => new Uint8Array(b, at, n) },
};

const HOST_LITTLE = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;

function swapBytes(bytes: Uint8Array, size: number): void {
  if (size === 1) return;
  for (let i = 0; i < bytes.length; i += size) {
    for (let a = i, b = i + size - 1; a < b; a++, b--) {
      const t = bytes[a];
      bytes[a] = bytes[b];
      bytes[b] = t;
    }
  }
}

function firstOf(value: unknown): number | undefined {
  return Array.isArray(value) ? value[0] : (value as number | undefined);
}

/**
 * Uncompressed single-band files, strips or tiles, read straight from the
 * file's bytes a block row at a time instead of through the library's decoder,
 * which goes one block at a time. With reuseBytes, whole-row float32 strips
 * lying in order in the file are turned south-row-first where they lie and
 * the grid is a view of them: no second copy of the heights. Null for
 * anything else.
 */
async function readPlainBlocks(image: GeoTIFFImage, buffer: ArrayBuffer, noData: number | null, reuseBytes: boolean): Promise<Float32Array | null> {
  const dir = image.getFileDirectory();
  if ((dir.getValue('Compression') ?? 1) !== 1) return null;
  if (image.getSamplesPerPixel() !== 1) return null;
  const key = `${firstOf(dir.getValue('SampleFormat')) ?? 1}:${firstOf(dir.getValue('BitsPerSample'))}`;
  const type = ROW_TYPES[key];
  if (!type) return null;
  const offsets = (await dir.loadValue(image.isTiled ? 'TileOffsets' : 'StripOffsets')) as ArrayLike<number> | undefined;
  if (!offsets) return null;
  const width = image.getWidth();
  const height = image.getHeight();
  const blockWidth = image.isTiled ? image.getTileWidth() : width;
  const blockHeight = image.isTiled ? image.getTileHeight() : Number(dir.getValue('RowsPerStrip') ?? height);
  if (!(blockWidth > 0 && blockHeight > 0)) return null;
  const across = Math.ceil(width / blockWidth);
  const down = Math.ceil(height / blockHeight);
  if (offsets.length < across * down) throw new Error(`Reading the GeoTIFF failed: ${offsets.length} blocks for a ${across} x ${down} layout.`);
  const inPlace = image.littleEndian === HOST_LITTLE;
  const marker = noDataMarker(noData, key === '3:32');
  if (reuseBytes && key === '3:32' && inPlace && !image.isTiled) {
    const rows = rowsInPlace(buffer, offsets, width, height, blockHeight, marker);
    if (rows) return rows;
  }
  const blockRowBytes = blockWidth * type.size;
  // a stretch that is misaligned or in the other byte order goes through this
  const scratch = new ArrayBuffer(blockRowBytes);
  const scratchBytes = new Uint8Array(scratch);
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) {
    const by = Math.floor(r / blockHeight);
    const inBlock = (r % blockHeight) * blockRowBytes;
    const to = (height - 1 - r) * width;
    for (let bx = 0; bx < across; bx++) {
      const block = by * across + bx;
      const count = Math.min(blockWidth, width - bx * blockWidth);
      const bytes = count * type.size;
      const start = Number(offsets[block]) + inBlock;
      if (!(start >= 0 && start + bytes <= buffer.byteLength)) throw new Error(`Reading the GeoTIFF failed: ${image.isTiled ? 'tile' : 'strip'} ${block} runs past the end of the file.`);
      let values: RowArray;
      if (inPlace && start % type.size === 0) {
        values = type.view(buffer, start, count);
      } else {
        scratchBytes.set(new Uint8Array(buffer, start, bytes));
        if (!inPlace) swapBytes(scratchBytes.subarray(0, bytes), type.size);
        values = type.view(scratch, 0, count);
      }
      const at = to + bx * blockWidth;
      elevations.set(values, at);
      if (marker !== null) {
        for (let c = 0; c < count; c++) if (values[c] === marker) elevations[at + c] = NaN;
      }
    }
  }
  return elevations;
}

/**
 * Float32 rows in host order lying one after another from the first strip:
 * reversed where they lie, no-data made NaN, and answered as a view of them.
 * Null when the strips are not laid out so.
 */
function rowsInPlace(buffer: ArrayBuffer, offsets: ArrayLike<number>, width: number, height: number, rowsPerStrip: number, marker: number | null): Float32Array | null {
  const first = Number(offsets[0]);
  const stripBytes = rowsPerStrip * width * 4;
  const total = height * width * 4;
  if (!(first >= 0 && first + total <= buffer.byteLength)) return null;
  for (let s = 1; s * rowsPerStrip < height; s++) if (Number(offsets[s]) !== first + s * stripBytes) return null;
  // writers often start the strips off a word boundary: moved back onto one over the header's last bytes, all read by now
  const start = first - (first % 4);
  if (start !== first) new Uint8Array(buffer).copyWithin(start, first, first + total);
  const grid = new Float32Array(buffer, start, width * height);
  const row = new Float32Array(width);
  for (let a = 0, b = height - 1; a < b; a++, b--) {
    const top = grid.subarray(a * width, (a + 1) * width);
    const bottom = grid.subarray(b * width, (b + 1) * width);
    row.set(top);
    top.set(bottom);
    bottom.set(row);
  }
  if (marker !== null) for (let i = 0; i < grid.length; i++) if (grid[i] === marker) grid[i] = NaN;
  return grid;
}
