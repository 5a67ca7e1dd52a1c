import { fromArrayBuffer, type GeoTIFFImage } from 'geotiff';
import type { ElevationGrid } from '../elevationGrid';
import { checkGridSize } from '../gridSizeCap';
import { describeGeoTiffCrs, type CrsGeoKeys } from './describeGeoTiffCrs';

function arrayBufferOf(bytes: ArrayBuffer | Uint8Array): ArrayBuffer {
  if (bytes instanceof ArrayBuffer) return bytes;
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}

/** The first image of a geographic WGS84 GeoTIFF, south row first, bounds at pixel centres. */
export async function readGeoTiffGrid(bytes: ArrayBuffer | Uint8Array, name: string): Promise<ElevationGrid> {
  const tiff = await fromArrayBuffer(arrayBufferOf(bytes));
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
  const width = image.getWidth();
  const height = image.getHeight();
  checkGridSize(width, height);
  const noData = image.getGDALNoData();
  const [west, south, east, north] = image.getBoundingBox();
  const dx = (east - west) / width;
  const dy = (north - south) / height;
  const elevations =
    (await readPlainStrips(image, arrayBufferOf(bytes), noData)) ?? (await readFirstBand(image, noData));
  return {
    width,
    height,
    elevations,
    lonMin: west + dx / 2,
    lonMax: east - dx / 2,
    latMin: south + dy / 2,
    latMax: north - dy / 2,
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

type SampleReader = (view: DataView, at: number, little: boolean) => number;

const SAMPLE_READERS: Record<string, [number, SampleReader]> = {
  '3:32': [4, (v, at, le) => v.getFloat32(at, le)],
  '3:64': [8, (v, at, le) => v.getFloat64(at, le)],
  '2:16': [2, (v, at, le) => v.getInt16(at, le)],
  '2:32': [4, (v, at, le) => v.getInt32(at, le)],
  '1:16': [2, (v, at, le) => v.getUint16(at, le)],
  '1:8': [1, (v, at) => v.getUint8(at)],
};

/**
 * Uncompressed stripped files, the common export of survey software, read
 * straight from their strips: the library decodes them one strip at a time,
 * which for one-row strips is several times slower. Null for anything else.
 */
async function readPlainStrips(image: GeoTIFFImage, buffer: ArrayBuffer, noData: number | null): Promise<Float32Array | null> {
  const dir = image.getFileDirectory();
  if ((dir.getValue('Compression') ?? 1) !== 1 || image.isTiled) return null;
  const spp = image.getSamplesPerPixel();
  if (spp > 1 && image.planarConfiguration !== 1) return null;
  const bits = dir.getValue('BitsPerSample') as number[] | number | undefined;
  const format = dir.getValue('SampleFormat') as number[] | number | undefined;
  const key = `${(Array.isArray(format) ? format[0] : format) ?? 1}:${Array.isArray(bits) ? bits[0] : bits}`;
  const reader = SAMPLE_READERS[key];
  if (!reader) return null;
  if (Array.isArray(bits) && bits.some((b) => b !== bits[0])) return null;
  const offsets = (await dir.loadValue('StripOffsets')) as ArrayLike<number> | undefined;
  if (!offsets) return null;
  const [size, read] = reader;
  const width = image.getWidth();
  const height = image.getHeight();
  const rowsPerStrip = Number(dir.getValue('RowsPerStrip') ?? height);
  const view = new DataView(buffer);
  const little = image.littleEndian;
  const rowBytes = width * spp * size;
  const marker = noDataMarker(noData, key === '3:32');
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) {
    const strip = Math.floor(r / rowsPerStrip);
    const start = Number(offsets[strip]) + (r % rowsPerStrip) * rowBytes;
    if (!(start + rowBytes <= buffer.byteLength)) throw new Error(`Reading the GeoTIFF failed: strip ${strip} runs past the end of the file.`);
    const to = (height - 1 - r) * width;
    for (let c = 0, at = start; c < width; c++, at += spp * size) {
      const v = read(view, at, little);
      elevations[to + c] = v === marker ? NaN : v;
    }
  }
  return elevations;
}
