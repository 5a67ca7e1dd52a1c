import type { ColumnMapping, XyzDelimiter } from '../readers/textPoints';
import type { CoordinateSystem } from '../worker/import.protocol';
import { textLines } from './sniffTerrainFormat';
import { utmZoneOf } from './utmZoneOf';

export type ElevationSign = 'depth' | 'elevation';
export type SignHint = 'depth' | 'elevation' | null;
export type ColumnGuess = 'lat' | 'lon' | 'elevation' | null;
export type LonLat = { lon: number; lat: number };

/** A UTM suggestion may lack its zone (0) when there is no project centre. */
export type SuggestedCoordinates = { kind: 'wgs84' } | { kind: 'utm'; zone: number; hemisphere: 'N' | 'S' };

export interface XyzAnalysis {
  delimiter: XyzDelimiter;
  hasHeader: boolean;
  columnCount: number;
  previewRows: string[][];
  suggestedMapping: ColumnMapping;
  suggestedCoordinateSystem: SuggestedCoordinates;
  suggestedUtmZone: number | null;
  suggestedElevationSign: ElevationSign;
}

export const MAX_SAMPLE_LINES = 20;
const DELIMITER_ORDER: readonly XyzDelimiter[] = ['semicolon', 'comma', 'tab', 'space'];
const SPLITTERS: Record<XyzDelimiter, RegExp> = { comma: /,+/, tab: /\t+/, space: /\s+/, semicolon: /;+/ };

/** The first 20 non-blank lines. */
export function sampleLines(text: string): string[] {
  const lines: string[] = [];
  for (const line of textLines(text)) {
    if (line.trim() === '') continue;
    lines.push(line);
    if (lines.length === MAX_SAMPLE_LINES) break;
  }
  return lines;
}

export function splitFields(line: string, delimiter: XyzDelimiter): string[] {
  return line
    .trim()
    .split(SPLITTERS[delimiter])
    .filter((field) => field !== '');
}

export function parseCellNumber(field: string | undefined, delimiter: XyzDelimiter): number {
  if (field === undefined) return NaN;
  const trimmed = field.trim();
  if (trimmed === '') return NaN;
  return Number(delimiter === 'comma' ? trimmed : trimmed.replace(',', '.'));
}

export function detectXyzDelimiter(lines: readonly string[]): { delimiter: XyzDelimiter; columnCount: number } {
  let best = { delimiter: 'space' as XyzDelimiter, columnCount: 0, score: -1 };
  for (const delimiter of DELIMITER_ORDER) {
    const rows = lines.map((line) => splitFields(line, delimiter));
    const count = rows[0]?.length ?? 0;
    if (count < 2 || rows.some((row) => row.length !== count)) continue;
    const fields = rows.slice(1).flat();
    const numeric = fields.filter((field) => Number.isFinite(parseCellNumber(field, delimiter))).length;
    const score = fields.length === 0 ? 0 : numeric / fields.length;
    if (score > best.score + 1e-9 || (Math.abs(score - best.score) <= 1e-9 && count > best.columnCount)) {
      best = { delimiter, columnCount: count, score };
    }
  }
  if (best.score < 0 && lines.length > 1) return detectXyzDelimiter(lines.slice(1));
  return { delimiter: best.delimiter, columnCount: best.columnCount };
}

const normalisedName = (name: string) => name.toLowerCase().replace(/["']/g, '').replace(/[^a-z0-9]/g, '');

export function guessColumnRole(name: string): { role: ColumnGuess; hint: SignHint } {
  const n = normalisedName(name);
  const none = { role: null, hint: null };
  if (n === '') return none;
  if (n.startsWith('lat') || n === 'y' || n === 'n' || n === 'ycoord' || n.startsWith('north') || n.startsWith('nord')) return { role: 'lat', hint: null };
  if (n.startsWith('lon') || n === 'x' || n === 'e' || n === 'xcoord' || n.startsWith('east')) return { role: 'lon', hint: null };
  if (n.startsWith('depth') || n.startsWith('prof') || n.startsWith('sound') || n === 'zdown' || n === 'd') return { role: 'elevation', hint: 'depth' };
  if (n.startsWith('elev') || n.startsWith('height') || n.startsWith('alt') || n === 'h' || n === 'zup') return { role: 'elevation', hint: 'elevation' };
  if (n === 'z' || n.startsWith('bathy') || n.startsWith('value')) return { role: 'elevation', hint: null };
  return none;
}

function valueMapping(values: readonly number[]): ColumnMapping {
  const [a, b] = values;
  if (values.length >= 3 && a >= -180 && a <= 180 && b >= -90 && b <= 90) return { lonColumn: 0, latColumn: 1, elevationColumn: 2 };
  if (a >= -90 && a <= 90 && b >= -180 && b <= 180) return { lonColumn: 1, latColumn: 0, elevationColumn: 2 };
  return { lonColumn: 0, latColumn: 1, elevationColumn: 2 };
}

function headerMapping(header: readonly string[], byValue: ColumnMapping): { mapping: ColumnMapping; hint: SignHint } {
  const guesses = header.map(guessColumnRole);
  const lon = guesses.findIndex((g) => g.role === 'lon');
  const lat = guesses.findIndex((g) => g.role === 'lat');
  const elevation = guesses.findIndex((g) => g.role === 'elevation');
  const hint = elevation >= 0 ? guesses[elevation].hint : null;
  if (lon >= 0 && lat >= 0 && lon !== lat) {
    let z = elevation;
    if (z < 0 || z === lon || z === lat) {
      z = header.findIndex((_, i) => i !== lon && i !== lat);
      if (z < 0) z = 2;
    }
    return { mapping: { lonColumn: lon, latColumn: lat, elevationColumn: z }, hint };
  }
  if (elevation >= 0 && elevation !== byValue.lonColumn && elevation !== byValue.latColumn) {
    return { mapping: { ...byValue, elevationColumn: elevation }, hint };
  }
  return { mapping: byValue, hint: null };
}

export function guessCoordinateSystem(lon: number, lat: number, centre: LonLat | null): { system: SuggestedCoordinates; zone: number | null } {
  if (Number.isFinite(lon) && Number.isFinite(lat) && lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90) {
    return { system: { kind: 'wgs84' }, zone: null };
  }
  if (lon >= 100_000 && lon <= 900_000 && lat >= 0 && lat <= 10_000_000) {
    if (centre) {
      const zone = utmZoneOf(centre.lon, centre.lat);
      return { system: { kind: 'utm', ...zone }, zone: zone.zone };
    }
    return { system: { kind: 'utm', zone: 0, hemisphere: lat > 9_300_000 ? 'S' : 'N' }, zone: null };
  }
  return { system: { kind: 'wgs84' }, zone: null };
}

export function guessElevationSign(values: readonly number[], hint: SignHint): ElevationSign {
  const finite = values.filter(Number.isFinite);
  if (finite.length === 0) return hint === 'depth' ? 'depth' : 'elevation';
  if (finite.every((v) => v >= 0) && finite.some((v) => v > 0)) return hint === 'elevation' ? 'elevation' : 'depth';
  if (finite.every((v) => v <= 0)) return 'elevation';
  return hint === 'depth' ? 'depth' : 'elevation';
}

/** Why an untouched depth sign was chosen, or null when it says nothing worth showing. */
export function depthSignReason(values: readonly number[], hint: SignHint): 'positive' | 'name' | null {
  const finite = values.filter(Number.isFinite);
  if (hint !== 'elevation' && finite.length > 0 && finite.every((v) => v >= 0) && finite.some((v) => v > 0)) return 'positive';
  if (hint === 'depth') return 'name';
  return null;
}

export function columnValues(rows: readonly string[][], column: number, delimiter: XyzDelimiter): number[] {
  return rows.map((row) => parseCellNumber(row[column], delimiter));
}

export function analyseXyzText(text: string, centre: LonLat | null): XyzAnalysis & { signHint: SignHint } {
  const lines = sampleLines(text);
  const { delimiter, columnCount } = detectXyzDelimiter(lines);
  const previewRows = lines.map((line) => splitFields(line, delimiter));
  const first = previewRows[0] ?? [];
  const hasHeader = first.length > 0 && !first.every((field) => Number.isFinite(parseCellNumber(field, delimiter)));
  const dataRows = hasHeader ? previewRows.slice(1) : previewRows;
  const firstValues = (dataRows[0] ?? []).map((field) => parseCellNumber(field, delimiter));
  const byValue = valueMapping(firstValues);
  const { mapping, hint } = hasHeader ? headerMapping(first, byValue) : { mapping: byValue, hint: null };
  const { system, zone } = guessCoordinateSystem(firstValues[mapping.lonColumn] ?? NaN, firstValues[mapping.latColumn] ?? NaN, centre);
  return {
    delimiter,
    hasHeader,
    columnCount,
    previewRows,
    suggestedMapping: mapping,
    suggestedCoordinateSystem: system,
    suggestedUtmZone: zone,
    suggestedElevationSign: guessElevationSign(columnValues(dataRows, mapping.elevationColumn, delimiter), hint),
    signHint: hint,
  };
}

export type { CoordinateSystem };
