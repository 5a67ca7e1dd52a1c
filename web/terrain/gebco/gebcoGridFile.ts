// The VGB1 file: a 60-byte little-endian header, five u16-length UTF-8
// strings, then float32 elevations, south row first. Nothing follows.
import type { ElevationGrid } from '../elevationGrid';
import type { GebcoGrid } from './gebcoGrid';

export class GebcoGridFileError extends Error {
  override name = 'GebcoGridFileError';
}

const MAGIC = 'VGB1';
const HEADER_BYTES = 60;
const MAX_STRING_BYTES = 65535;

export function encodeGebcoGridFile(grid: GebcoGrid): Uint8Array {
  const m = grid.metadata;
  const encoder = new TextEncoder();
  const strings = [m.datasetVersion, m.source, m.sourceUrl, m.attribution, m.disclaimer].map((s) => encoder.encode(s));
  for (const s of strings) {
    if (s.length > MAX_STRING_BYTES) {
      throw new GebcoGridFileError(`GEBCO metadata string too long to encode (${s.length} bytes).`);
    }
  }
  const cells = grid.gridWidth * grid.gridHeight;
  const stringBytes = strings.reduce((sum, s) => sum + 2 + s.length, 0);
  const out = new Uint8Array(HEADER_BYTES + stringBytes + cells * 4);
  const view = new DataView(out.buffer);
  out.set(encoder.encode(MAGIC), 0);
  view.setInt32(4, grid.gridWidth, true);
  view.setInt32(8, grid.gridHeight, true);
  view.setFloat64(12, grid.bounds.lonMin, true);
  view.setFloat64(20, grid.bounds.lonMax, true);
  view.setFloat64(28, grid.bounds.latMin, true);
  view.setFloat64(36, grid.bounds.latMax, true);
  view.setFloat64(44, m.downloadedAtMs, true);
  view.setFloat64(52, m.resolutionArcsec, true);
  let at = HEADER_BYTES;
  for (const s of strings) {
    view.setUint16(at, s.length, true);
    out.set(s, at + 2);
    at += 2 + s.length;
  }
  // written value by value so the file is little-endian whatever the host
  const elevations = grid.elevations;
  for (let i = 0; i < cells; i++, at += 4) view.setFloat32(at, elevations[i], true);
  return out;
}

function bytesOf(source: ArrayBuffer | Uint8Array): Uint8Array {
  return source instanceof Uint8Array ? source : new Uint8Array(source);
}

export function readGebcoGridFile(source: ArrayBuffer | Uint8Array, sourceFileName: string): ElevationGrid {
  const bytes = bytesOf(source);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const quoted = `"${sourceFileName}"`;
  const tooShort = (needed: number) =>
    new GebcoGridFileError(
      `${quoted} is too short for a GEBCO dataset cache file (${bytes.length} bytes, its header needs at least ${needed}).`,
    );
  const magic = new TextDecoder().decode(bytes.subarray(0, 4));
  if (magic !== MAGIC) {
    if (bytes.length < 4) throw tooShort(HEADER_BYTES);
    throw new GebcoGridFileError(`${quoted} is not a recognized GEBCO dataset cache file (bad magic "${magic}").`);
  }
  if (bytes.length < HEADER_BYTES) throw tooShort(HEADER_BYTES);
  const width = view.getInt32(4, true);
  const height = view.getInt32(8, true);
  const lonMin = view.getFloat64(12, true);
  const lonMax = view.getFloat64(20, true);
  const latMin = view.getFloat64(28, true);
  const latMax = view.getFloat64(36, true);
  let at = HEADER_BYTES;
  for (let i = 0; i < 5; i++) {
    if (at + 2 > bytes.length) throw tooShort(at + 2);
    const length = view.getUint16(at, true);
    if (at + 2 + length > bytes.length) throw tooShort(at + 2 + length);
    at += 2 + length;
  }
  const left = bytes.length - at;
  const expected = width * height * 4;
  if (left !== expected) {
    throw new GebcoGridFileError(`${quoted} has ${left} elevation bytes, expected ${expected} (${width}x${height}).`);
  }
  const elevations = new Float32Array(width * height);
  for (let i = 0; i < elevations.length; i++, at += 4) elevations[i] = view.getFloat32(at, true);
  return {
    width,
    height,
    elevations,
    lonMin,
    lonMax,
    latMin,
    latMax,
    resolutionLonDeg: width > 1 ? (lonMax - lonMin) / (width - 1) : 0,
    resolutionLatDeg: height > 1 ? (latMax - latMin) / (height - 1) : 0,
    sourceCrs: 'EPSG:4326',
    sourceFileName,
  };
}
