// The GeoTIFF reader as it was before the in-place strips and the block reader: the reference its tests hold it to.
import { fromArrayBuffer, type GeoTIFFImage } from 'geotiff';
import type { ElevationGrid } from '../../../web/terrain/elevationGrid';
import { checkGridSize } from '../../../web/terrain/gridSizeCap';
import { describeGeoTiffCrs, type CrsGeoKeys } from '../../../web/terrain/readers/describeGeoTiffCrs';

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
 * to a new import (atImport).
 */
export async function readGeoTiffGrid(bytes: ArrayBuffer | Uint8Array, name: string, atImport = true): Promise<ElevationGrid> {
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
  const elevations = (await readPlainStrips(image, buffer, noData)) ?? (await readFirstBand(image, noData));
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
async function readFirstBand(image: GeoTIFFImage, noData: number | null): Promise<Float32Array> {
  const width = image.getWidth();
  const height = image.getHeight();
  const [band] = (await image.readRasters({ samples: [0] })) as unknown as ArrayLike<number>[];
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

/**
 * Uncompressed stripped single-band files, the common export of survey
 * software, read straight from their strips a whole row at a time: the
 * library decodes them one strip at a time, which for one-row strips is
 * several times slower. Null for anything else.
 */
async function readPlainStrips(image: GeoTIFFImage, buffer: ArrayBuffer, noData: number | null): Promise<Float32Array | null> {
  const dir = image.getFileDirectory();
  if ((dir.getValue('Compression') ?? 1) !== 1 || image.isTiled) return null;
  if (image.getSamplesPerPixel() !== 1) return null;
  const bits = dir.getValue('BitsPerSample') as number[] | number | undefined;
  const format = dir.getValue('SampleFormat') as number[] | number | undefined;
  const key = `${(Array.isArray(format) ? format[0] : format) ?? 1}:${Array.isArray(bits) ? bits[0] : bits}`;
  const type = ROW_TYPES[key];
  if (!type) return null;
  const offsets = (await dir.loadValue('StripOffsets')) as ArrayLike<number> | undefined;
  if (!offsets) return null;
  const width = image.getWidth();
  const height = image.getHeight();
  const rowsPerStrip = Number(dir.getValue('RowsPerStrip') ?? height);
  const rowBytes = width * type.size;
  const inPlace = image.littleEndian === HOST_LITTLE;
  // a row that is misaligned or in the other byte order goes through this
  const scratch = new ArrayBuffer(rowBytes);
  const scratchBytes = new Uint8Array(scratch);
  const marker = noDataMarker(noData, key === '3:32');
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) {
    const strip = Math.floor(r / rowsPerStrip);
    const start = Number(offsets[strip]) + (r % rowsPerStrip) * rowBytes;
    if (!(start + rowBytes <= buffer.byteLength)) throw new Error(`Reading the GeoTIFF failed: strip ${strip} runs past the end of the file.`);
    let row: RowArray;
    if (inPlace && start % type.size === 0) {
      row = type.view(buffer, start, width);
    } else {
      scratchBytes.set(new Uint8Array(buffer, start, rowBytes));
      if (!inPlace) swapBytes(scratchBytes, type.size);
      row = type.view(scratch, 0, width);
    }
    const to = (height - 1 - r) * width;
    elevations.set(row, to);
    if (marker !== null) {
      for (let c = 0; c < width; c++) if (row[c] === marker) elevations[to + c] = NaN;
    }
  }
  return elevations;
}
