// Limits every GEBCO selection passes before a fetch. The cell estimate uses
// the native command's arithmetic, so a selection admitted here is never
// refused there for its size.
import { createEnuProjector } from '../../geo';
import { groupedNumber, type GeoBounds } from '../elevationGrid';

export const GEBCO_PATCH_SIDE_KM = 140;
export const GEBCO_MAX_SIDE_KM = 200;
export const GEBCO_MAX_HEIGHT_KM = 200;
export const GEBCO_MAX_AREA_KM2 = 20000;
export const GEBCO_MAX_ABS_LATITUDE = 80;
export const GEBCO_CELL_DEG = 1 / 240;
export const GEBCO_GLOBAL_COLUMNS = 86400;
export const GEBCO_GLOBAL_ROWS = 43200;
export const GEBCO_MAX_CELLS = 1_000_000;
export const GEBCO_RESOLUTION_ARCSEC = 15;
export const GEBCO_NEAR_LIMIT_RATIO = 0.8;

const aboutSideKm = Math.floor(Math.sqrt(GEBCO_MAX_AREA_KM2) / 10) * 10;
export const GEBCO_LIMITS_TEXT =
  `under ${groupedNumber(GEBCO_MAX_AREA_KM2)} km² (about ${aboutSideKm} × ${aboutSideKm} km), ` +
  `with no side over ${Math.max(GEBCO_MAX_SIDE_KM, GEBCO_MAX_HEIGHT_KM)} km`;

export interface GebcoCellEstimate {
  lonSamples: number;
  latSamples: number;
  cellCount: number;
}

export interface GebcoSelectionSize {
  widthKm: number;
  heightKm: number;
  areaKm2: number;
}

export type GebcoSelectionCheck =
  | ({ ok: true } & GebcoSelectionSize & GebcoCellEstimate)
  | { ok: false; reason: string; size: null | (GebcoSelectionSize & GebcoCellEstimate) };

export function gebcoCellIndex(value: number, offset: number, count: number): number {
  // a real division by the cell size, as the native command does (not × 240)
  return Math.min(Math.max(Math.floor((value + offset) / GEBCO_CELL_DEG), 0), count - 1);
}

export function estimateGebcoCells(bounds: GeoBounds): GebcoCellEstimate {
  const c0 = gebcoCellIndex(bounds.lonMin, 180, GEBCO_GLOBAL_COLUMNS);
  const c1 = gebcoCellIndex(bounds.lonMax, 180, GEBCO_GLOBAL_COLUMNS);
  const r0 = gebcoCellIndex(bounds.latMin, 90, GEBCO_GLOBAL_ROWS);
  const r1 = gebcoCellIndex(bounds.latMax, 90, GEBCO_GLOBAL_ROWS);
  const lonSamples = Math.max(0, c1 - c0 + 1);
  const latSamples = Math.max(0, r1 - r0 + 1);
  return { lonSamples, latSamples, cellCount: lonSamples * latSamples };
}

/** Width and height as east-north-up distances in a frame at the centre. */
export function gebcoSelectionSizeKm(bounds: GeoBounds): GebcoSelectionSize {
  const lon = (bounds.lonMin + bounds.lonMax) / 2;
  const lat = (bounds.latMin + bounds.latMax) / 2;
  const frame = createEnuProjector({ lon, lat, elevation: 0 });
  const horizontal = (a: [number, number, number], b: [number, number, number]) =>
    Math.hypot(b[0] - a[0], b[2] - a[2]);
  const widthKm = horizontal(frame.toSceneLocal(bounds.lonMin, lat, 0), frame.toSceneLocal(bounds.lonMax, lat, 0)) / 1000;
  const heightKm = horizontal(frame.toSceneLocal(lon, bounds.latMin, 0), frame.toSceneLocal(lon, bounds.latMax, 0)) / 1000;
  return { widthKm, heightKm, areaKm2: widthKm * heightKm };
}

export function validateGebcoSelection(bounds: GeoBounds): GebcoSelectionCheck {
  const { latMin, latMax, lonMin, lonMax } = bounds;
  if (![latMin, latMax, lonMin, lonMax].every(Number.isFinite)) {
    return { ok: false, reason: 'Selection bounds are invalid.', size: null };
  }
  if (latMin >= latMax || lonMin >= lonMax) {
    return { ok: false, reason: 'Selection is degenerate -- draw a rectangle with two distinct corners.', size: null };
  }
  if (Math.abs(latMin) > GEBCO_MAX_ABS_LATITUDE || Math.abs(latMax) > GEBCO_MAX_ABS_LATITUDE) {
    return { ok: false, reason: 'Selection extends beyond 80° latitude, which is not supported.', size: null };
  }
  const size = { ...gebcoSelectionSizeKm(bounds), ...estimateGebcoCells(bounds) };
  const keepIt = `\nKeep it ${GEBCO_LIMITS_TEXT}.`;
  if (size.widthKm > GEBCO_MAX_SIDE_KM || size.heightKm > GEBCO_MAX_HEIGHT_KM) {
    const reason = `Selected area is too large (${size.widthKm.toFixed(0)} × ${size.heightKm.toFixed(0)} km).${keepIt}`;
    return { ok: false, reason, size };
  }
  if (size.areaKm2 > GEBCO_MAX_AREA_KM2) {
    return { ok: false, reason: `Selected area is too large (${groupedNumber(Math.round(size.areaKm2))} km²).${keepIt}`, size };
  }
  if (size.cellCount > GEBCO_MAX_CELLS) {
    const reason =
      `Estimated GEBCO grid (${size.lonSamples} x ${size.latSamples} = ${groupedNumber(size.cellCount)} cells) ` +
      `exceeds the maximum of ${groupedNumber(GEBCO_MAX_CELLS)} cells. Please reduce the selection.`;
    return { ok: false, reason, size };
  }
  return { ok: true, ...size };
}

/** A square of sideKm centred on (lon, lat), its corners found in the local frame. */
export function squareBoundsAround(lon: number, lat: number, sideKm: number): GeoBounds {
  const frame = createEnuProjector({ lon, lat, elevation: 0 });
  const s = (sideKm * 1000) / 2;
  const sw = frame.toGeodetic(-s, -s, 0);
  const ne = frame.toGeodetic(s, s, 0);
  return { lonMin: sw.lon, lonMax: ne.lon, latMin: sw.lat, latMax: ne.lat };
}

export function gebcoCellMeters(lat: number): { lonMeters: number; latMeters: number } {
  return { lonMeters: (111320 * Math.cos((lat * Math.PI) / 180)) / 240, latMeters: 111320 / 240 };
}
