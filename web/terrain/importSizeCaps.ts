/**
 * Largest source files an import takes. A text goes to the worker as one string
 * and a raster is read back whole when its project opens, so each cap sits well
 * below the largest file measured to survive that whole trip (bench/terrain/README.md).
 */
export const MAX_TEXT_IMPORT_BYTES = 128_000_000;
export const MAX_RASTER_IMPORT_BYTES = 100_000_000;

export interface ImportSizeCaps {
  text: number;
  raster: number;
}

export const IMPORT_SIZE_CAPS: ImportSizeCaps = { text: MAX_TEXT_IMPORT_BYTES, raster: MAX_RASTER_IMPORT_BYTES };

// Grouped by hand: a page's first Intl call sets up its locale data for tens of milliseconds,
// which a file past its cap would pay on its way to the preview.
const megabytes = (bytes: number) => String(Math.ceil(bytes / 1_000_000)).replace(/\B(?=(\d{3})+$)/g, ',');

/** The refusal of a source file over its cap, or null when it fits. */
export function importSizeRefusal(name: string, bytes: number, isText: boolean, caps: ImportSizeCaps = IMPORT_SIZE_CAPS): string | null {
  const limit = isText ? caps.text : caps.raster;
  if (bytes <= limit) return null;
  return isText
    ? `"${name}" is too large to import as text (${megabytes(bytes)} MB, at most ${megabytes(limit)} MB). Save it as a GeoTIFF or NetCDF grid, or split it into smaller files.`
    : `"${name}" is too large to import (${megabytes(bytes)} MB, at most ${megabytes(limit)} MB). Crop it or save it at a coarser resolution.`;
}
