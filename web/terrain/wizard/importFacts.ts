import { WGS84_A, WGS84_E2 } from '../../geo';
import type { ImportMetadata } from '../terrainTypes';
import type { ImportRequest } from '../worker/import.protocol';
import type { Fact } from '../../shell';

const grouped = (n: number, digits = 0) => n.toLocaleString('en-US', { maximumFractionDigits: digits, minimumFractionDigits: digits });

export function shortNumberText(n: number): string {
  if (!Number.isFinite(n)) return '—';
  return Math.abs(n) >= 10 ? grouped(Math.round(n)) : n.toFixed(1);
}

export function depthRangeText(min: number, max: number): string {
  if (max <= 0) return `${shortNumberText(-max)}–${shortNumberText(-min)} m deep`;
  if (min >= 0) return `${shortNumberText(min)}–${shortNumberText(max)} m above sea level`;
  return `${shortNumberText(-min)} m deep to ${shortNumberText(max)} m above sea level`;
}

export function extentText(w: number, h: number): string {
  if (!Number.isFinite(w) || !Number.isFinite(h)) return '—';
  const larger = Math.max(w, h);
  if (larger < 1000) return `${shortNumberText(w)} × ${shortNumberText(h)} m`;
  const km = (m: number) => (larger >= 100_000 ? grouped(Math.round(m / 1000)) : grouped(m / 1000, 1));
  return `${km(w)} × ${km(h)} km`;
}

function coordinatesText(metadata: ImportMetadata, request: ImportRequest): string {
  const system = request.coordinateSystem;
  if (request.format === 'xyz' && system?.kind === 'utm') return `UTM ${system.zone}${system.hemisphere} → WGS84`;
  const crs = metadata.sourceCrs;
  if (request.format !== 'xyz' && request.format !== 'emo' && crs && crs.toLowerCase() !== 'epsg:4326') return `${crs} → WGS84`;
  return 'WGS84';
}

export function terrainImportFacts(metadata: ImportMetadata, resolutionMeters: number, request: ImportRequest): Fact[] {
  const soundings = request.format === 'xyz' || request.format === 'emo';
  return [
    [soundings ? 'Soundings' : 'Points', grouped(Math.round(metadata.pointCount))],
    ['Cells', `${shortNumberText(resolutionMeters)} m · ${grouped(metadata.gridWidth)} × ${grouped(metadata.gridHeight)}`],
    ['Extent', extentText(metadata.approxWidthMeters, metadata.approxHeightMeters)],
    ['Depth', depthRangeText(metadata.elevationRange.min, metadata.elevationRange.max)],
    ['Coordinates', coordinatesText(metadata, request)],
  ];
}

const DEG = Math.PI / 180;

/** Metres per degree of longitude and of latitude on WGS84 at a latitude. */
export function metresPerDegree(latDeg: number): { lon: number; lat: number } {
  const phi = latDeg * DEG;
  const s = 1 - WGS84_E2 * Math.sin(phi) ** 2;
  return { lon: ((WGS84_A * Math.cos(phi)) / Math.sqrt(s)) * DEG, lat: ((WGS84_A * (1 - WGS84_E2)) / s ** 1.5) * DEG };
}

export const EMPTY_SHARE_WARNING = 0.2;

export function terrainImportWarnings(metadata: ImportMetadata, resolutionMeters: number): string[] {
  const warnings: string[] = [];
  const resolution = shortNumberText(resolutionMeters);
  const cells = metadata.gridWidth * metadata.gridHeight;
  const empty = cells > 0 ? metadata.missingCells / cells : 0;
  if (empty >= EMPTY_SHARE_WARNING) {
    warnings.push(
      `${Math.round(empty * 100)} % of the cells are empty: the soundings may be sparser than ${resolution} m. Check the columns and the coordinate system.`,
    );
  }
  const spacing = metadata.sourceSpacingMeters ?? 0;
  if (spacing > 0) {
    const perDegree = metresPerDegree(metadata.center.lat);
    const eastWest = metadata.resolutionLonDeg * perDegree.lon;
    const northSouth = metadata.resolutionLatDeg * perDegree.lat;
    if (spacing < 0.8 * Math.min(eastWest, northSouth) || spacing > 1.25 * Math.max(eastWest, northSouth)) {
      warnings.push(
        `The file's points are ${shortNumberText(spacing)} m apart, but the terrain is built at ${resolution} m. Check the columns and the coordinate system.`,
      );
    }
  }
  return warnings;
}
