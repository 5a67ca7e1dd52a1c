import { MEASUREMENT_TYPE_LABELS, type Measurement } from './measurementTypes';
import { compassPoint } from './pointGeometry';

const DASH = '—';
// One formatter per digit count: the site list formats every measurement at each opening, and
// toLocaleString with options builds a new formatter each call.
const formatters = new Map<number, Intl.NumberFormat>();
const en = (value: number, digits: number) => {
  let format = formatters.get(digits);
  if (!format) formatters.set(digits, (format = new Intl.NumberFormat('en-US', { minimumFractionDigits: digits, maximumFractionDigits: digits })));
  return format.format(value);
};
const readable = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

export function distanceText(meters: number): string {
  if (!readable(meters)) return DASH;
  return meters < 1000 ? `${en(Math.round(meters), 0)} m` : `${en(meters / 1000, 2)} km`;
}

export function areaText(squareMeters: number): string {
  if (!readable(squareMeters)) return DASH;
  if (squareMeters < 10_000) return `${Math.round(squareMeters)} m²`;
  if (squareMeters < 1_000_000) return `${en(squareMeters / 10_000, 2)} ha`;
  return `${en(squareMeters / 1_000_000, 2)} km²`;
}

export const metersText = (value: number) => (readable(value) ? `${en(value, 1)} m` : DASH);
export const degreesText = (value: number) => (readable(value) ? `${en(value, 1)}°` : DASH);

/** A stored vertical grade is null in JSON and still reads "vertical". */
export function gradeText(percent: number | null): string {
  if (percent === null || percent === Infinity) return 'vertical';
  return readable(percent) ? `${en(percent, 1)}%` : DASH;
}

export function elevationText(value: number): string {
  if (!readable(value)) return DASH;
  return value < 0 ? `${en(Math.abs(value), 1)} m depth` : `${en(value, 1)} m elevation`;
}

export function aspectText(degrees: number | null): string {
  if (degrees === null) return 'Flat';
  return readable(degrees) ? `${Math.round(degrees)}° ${compassPoint(degrees)}` : DASH;
}

const pointName = (i: number) => (i < 26 ? String.fromCharCode(65 + i) : String(i + 1));

/** "A-B" for the first segment; past Z the letters give way to numbers ("Z-27", "27-28"). */
export function segmentLabel(i: number): string {
  return `${pointName(i)}-${pointName(i + 1)}`;
}

export function measurementValueText(m: Measurement): string {
  switch (m.type) {
    case 'distance':
      return distanceText(m.result.horizontalMeters);
    case 'path':
      return distanceText(m.result.totalHorizontalMeters);
    case 'area':
      return areaText(m.result.areaSquareMeters);
    case 'slope':
    case 'localSlope':
      return degreesText(m.result.slopeDegrees);
    case 'profile':
      return distanceText(m.result.lengthMeters);
  }
}

/** "<type label> <n>", n counting the measurements of that type by creation time. */
export function measurementLabel(m: Pick<Measurement, 'id' | 'type' | 'createdAt'>, all: readonly Pick<Measurement, 'id' | 'type' | 'createdAt'>[]): string {
  const sameType = all.filter((other) => other.type === m.type);
  const ordered = [...sameType].sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
  const at = ordered.findIndex((other) => other.id === m.id);
  return `${MEASUREMENT_TYPE_LABELS[m.type]} ${at < 0 ? ordered.length + 1 : at + 1}`;
}
