import { fromArrayBuffer, type GeoTIFFImage } from 'geotiff';
import { unwrapLongitudes, utmToWgs84, type UtmZone } from '../../terrain/workerSafe';
import type { DecodedImagery, ImageryBounds } from './types';

/** A refusal whose message is shown to the user unchanged. */
export class ImageryReadError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ImageryReadError';
  }
}

export const MAX_IMAGERY_SIDE = 4096;
export const MAX_UTM_SIDE_M = 20_000;
const USER_DEFINED = 32767;
const PALETTE = 3;

interface GeoKeys {
  GTModelTypeGeoKey?: number;
  GeographicTypeGeoKey?: number;
  ProjectedCSTypeGeoKey?: number;
}

function arrayBufferOf(bytes: ArrayBuffer | Uint8Array): ArrayBuffer {
  if (bytes instanceof ArrayBuffer) return bytes;
  if (bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength) return bytes.buffer as ArrayBuffer;
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}

function utmZoneOf(code: number | undefined): UtmZone | null {
  if (code === undefined) return null;
  if (code >= 32601 && code <= 32660) return { zone: code - 32600, hemisphere: 'N' };
  if (code >= 32701 && code <= 32760) return { zone: code - 32700, hemisphere: 'S' };
  return null;
}

/** West, south, east, north in the file's own units, from the tie point and pixel scale only. */
async function nativeBox(image: GeoTIFFImage): Promise<[number, number, number, number] | null> {
  const directory = image.getFileDirectory();
  // A box the library derives from ModelTransformation may be rotated, which a composite cannot draw.
  if (!directory.hasTag('ModelTiepoint') || !directory.hasTag('ModelPixelScale')) return null;
  const tie = (await directory.loadValue('ModelTiepoint')) as ArrayLike<number> | undefined;
  const scale = (await directory.loadValue('ModelPixelScale')) as ArrayLike<number> | undefined;
  if (!tie || tie.length < 6 || !scale || scale.length < 2) return null;
  const [i, j, , x, y] = Array.from(tie);
  const [sx, sy] = Array.from(scale);
  if (![i, j, x, y, sx, sy].every(Number.isFinite) || sx === 0 || sy === 0) return null;
  const x0 = x - i * sx;
  const y0 = y + j * sy;
  const x1 = x0 + sx * image.getWidth();
  const y1 = y0 - sy * image.getHeight();
  return [Math.min(x0, x1), Math.min(y0, y1), Math.max(x0, x1), Math.max(y0, y1)];
}

function utmBounds(box: [number, number, number, number], zone: UtmZone): ImageryBounds {
  const [w, s, e, n] = box;
  const corners = [
    utmToWgs84(w, s, zone),
    utmToWgs84(w, n, zone),
    utmToWgs84(e, s, zone),
    utmToWgs84(e, n, zone),
  ];
  const lons = unwrapLongitudes(corners.map((c) => c.lon));
  const lats = corners.map((c) => c.lat);
  let west = Math.min(...lons);
  let east = Math.max(...lons);
  if (west < -180) {
    west += 360;
    east += 360;
  }
  return { west, south: Math.min(...lats), east, north: Math.max(...lats) };
}

/** The output size: the longer side at most 4096, the other scaled alike. */
export function decodedSize(width: number, height: number): { width: number; height: number } {
  const longer = Math.max(width, height);
  if (longer <= MAX_IMAGERY_SIDE) return { width, height };
  const f = MAX_IMAGERY_SIDE / longer;
  return { width: Math.max(1, Math.round(width * f)), height: Math.max(1, Math.round(height * f)) };
}

async function readPalette(image: GeoTIFFImage, width: number, height: number, noData: number | null): Promise<Uint8Array> {
  const map = (await image.getFileDirectory().loadValue('ColorMap')) as ArrayLike<number> | undefined;
  if (!map || map.length < 3) throw new ImageryReadError('Palette-indexed but has no usable ColorMap.');
  const n = Math.floor(map.length / 3);
  const [band] = (await image.readRasters({ samples: [0], width, height, resampleMethod: 'nearest' })) as unknown as ArrayLike<number>[];
  const rgba = new Uint8Array(width * height * 4);
  for (let p = 0; p < width * height; p++) {
    const i = band[p];
    const o = p * 4;
    rgba[o] = map[i] >> 8;
    rgba[o + 1] = map[n + i] >> 8;
    rgba[o + 2] = map[2 * n + i] >> 8;
    rgba[o + 3] = i === noData ? 0 : 255;
  }
  return rgba;
}

async function readColour(image: GeoTIFFImage, width: number, height: number, noData: number | null): Promise<Uint8Array> {
  const bands = image.getSamplesPerPixel();
  const masked = bands < 4 && noData !== null;
  // Averaging across a no-data edge would make colours that are neither; nearest keeps the mask exact.
  const resampleMethod = masked ? 'nearest' : 'bilinear';
  const colour = (await image.readRGB({ width, height, resampleMethod, interleave: true, enableAlpha: true })) as unknown as ArrayLike<number>;
  const pixels = width * height;
  const perPixel = colour.length / pixels;
  if (perPixel !== 3 && perPixel !== 4) throw new Error(`unexpected ${perPixel} values per pixel`);
  const rgba = new Uint8Array(pixels * 4);
  for (let p = 0; p < pixels; p++) {
    const from = p * perPixel;
    const o = p * 4;
    rgba[o] = colour[from];
    rgba[o + 1] = colour[from + 1];
    rgba[o + 2] = colour[from + 2];
    rgba[o + 3] = perPixel === 4 ? colour[from + 3] : 255;
  }
  if (masked) {
    const raw = (await image.readRasters({ width, height, resampleMethod })) as unknown as ArrayLike<number>[];
    const markers = raw.map((band) => (band instanceof Float32Array ? Math.fround(noData) : noData));
    for (let p = 0; p < pixels; p++) {
      let all = true;
      for (let b = 0; b < raw.length && all; b++) all = raw[b][p] === markers[b];
      if (all) rgba[p * 4 + 3] = 0;
    }
  }
  return rgba;
}

/** A GeoTIFF mosaic decoded to RGBA at a bounded size, placed in WGS84 degrees. */
export async function readGeoTiffImagery(bytes: ArrayBuffer | Uint8Array, name: string): Promise<DecodedImagery> {
  const quoted = `"${name}"`;
  const tiff = await fromArrayBuffer(arrayBufferOf(bytes));
  const image = await tiff.getImage(0);
  const keys = image.getGeoKeys() as GeoKeys | null;
  if (!keys || !image.getFileDirectory().hasTag('GeoKeyDirectory')) {
    throw new ImageryReadError(`${quoted} is not georeferenced: it carries no GeoTIFF position data, so Velmora can't place it.`);
  }
  const box = await nativeBox(image);
  if (!box) {
    throw new ImageryReadError(`${quoted} has no position on the ground (no tie point or pixel size), so Velmora can't place it.`);
  }
  let bounds: ImageryBounds;
  const zone = keys.GTModelTypeGeoKey === 1 ? utmZoneOf(keys.ProjectedCSTypeGeoKey) : null;
  if (keys.GTModelTypeGeoKey === 2 && keys.GeographicTypeGeoKey === 4326) {
    const [west, south, east, north] = box;
    bounds = { west, south, east, north };
  } else if (zone) {
    const w = box[2] - box[0];
    const h = box[3] - box[1];
    if (w > MAX_UTM_SIDE_M || h > MAX_UTM_SIDE_M) {
      const km = (m: number) => (m / 1000).toFixed(1);
      throw new ImageryReadError(
        `${quoted} is ${km(w)} km × ${km(h)} km. A UTM mosaic over ${MAX_UTM_SIDE_M / 1000} km on a side must be reprojected to WGS84 first.`,
      );
    }
    bounds = utmBounds(box, zone);
  } else {
    const code = keys.GTModelTypeGeoKey === 1 ? keys.ProjectedCSTypeGeoKey : keys.GeographicTypeGeoKey;
    const codePart = typeof code === 'number' && code > 0 && code !== USER_DEFINED ? ` (EPSG:${code})` : '';
    throw new ImageryReadError(
      `${quoted} uses a coordinate system${codePart} that Velmora can't drape. Only WGS84 and UTM work: reproject it to WGS84 first.`,
    );
  }
  if (!(image.getSamplesPerPixel() >= 1)) throw new ImageryReadError(`${quoted} has no raster bands.`);

  const { width, height } = decodedSize(image.getWidth(), image.getHeight());
  const noData = image.getGDALNoData();
  try {
    const photometric = image.getFileDirectory().getValue('PhotometricInterpretation');
    const rgba =
      photometric === PALETTE ? await readPalette(image, width, height, noData) : await readColour(image, width, height, noData);
    return { width, height, rgba, bounds };
  } catch (error) {
    if (error instanceof ImageryReadError) throw error;
    const message = error instanceof Error ? error.message : String(error);
    throw new ImageryReadError(`${quoted} couldn't be read as colour imagery: ${message}`);
  }
}
