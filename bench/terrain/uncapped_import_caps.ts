// Stands in for importSizeCaps.ts in the trip measurement only, so sources past the caps
// go the whole way until the page gives out.
export const MAX_TEXT_IMPORT_BYTES = Number.MAX_SAFE_INTEGER;
export const MAX_RASTER_IMPORT_BYTES = Number.MAX_SAFE_INTEGER;
export interface ImportSizeCaps {
  text: number;
  raster: number;
}
export const IMPORT_SIZE_CAPS: ImportSizeCaps = { text: MAX_TEXT_IMPORT_BYTES, raster: MAX_RASTER_IMPORT_BYTES };
export function importSizeRefusal(): string | null {
  return null;
}
