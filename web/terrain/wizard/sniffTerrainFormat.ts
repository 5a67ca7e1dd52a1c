export type RasterFormat = 'geotiff' | 'netcdf';

export const SNIFF_BYTES = 512;
export const ANALYSIS_BYTES = 65536;

/** The raster kind named by a file's first bytes, or null for everything else (HDF5 included). */
export function sniffTerrainFormat(head: Uint8Array): RasterFormat | null {
  const [a, b, c, d] = head;
  if ((a === 0x49 && b === 0x49 && c === 0x2a && d === 0x00) || (a === 0x4d && b === 0x4d && c === 0x00 && d === 0x2a)) return 'geotiff';
  if (a === 0x43 && b === 0x44 && c === 0x46 && (d === 0x01 || d === 0x02)) return 'netcdf';
  return null;
}

/** True when no byte is a control character other than TAB, LF or CR. */
export function looksLikeText(head: Uint8Array): boolean {
  for (const byte of head) {
    if (byte === 9 || byte === 10 || byte === 13 || (byte >= 32 && byte <= 126) || byte >= 128) continue;
    return false;
  }
  return true;
}

export function notATerrainFileText(name: string): string {
  return `"${name}" is not a terrain file Velmora can read. It reads gridded XYZ text, EMODnet .emo, GeoTIFF and NetCDF / GMT grids.`;
}

const LINE_BREAK = /\r\n|\n|\r/;

export function textLines(text: string): string[] {
  return text.split(LINE_BREAK);
}

/** An EMODnet exchange file starts with "lon;lat;…" rows. */
export function looksLikeEmo(text: string): boolean {
  const first = textLines(text).find((line) => line.trim() !== '');
  if (first === undefined) return false;
  const pieces = first.split(';');
  if (pieces.length < 2) return false;
  const lon = plainNumber(pieces[0]);
  const lat = plainNumber(pieces[1]);
  return Number.isFinite(lon) && Number.isFinite(lat) && Math.abs(lon) <= 180 && Math.abs(lat) <= 90;
}

function plainNumber(text: string): number {
  const trimmed = text.trim();
  return trimmed === '' ? NaN : Number(trimmed);
}
