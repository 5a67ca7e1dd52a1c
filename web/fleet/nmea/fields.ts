// Reading of single NMEA fields. An empty, missing or non-numeric field is absent,
// never 0: Number("") is 0, so an empty heading would otherwise read as north.

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

export function numberField(fields: readonly string[], index: number): number | undefined {
  const text = fields[index]?.trim();
  if (!text || !DECIMAL.test(text)) return undefined;
  const value = Number(text);
  return Number.isFinite(value) ? value : undefined;
}

export function normalizeDegrees(angle: number): number {
  // In range already: the modulo round trip would turn 274.07 into 274.06999999999994.
  if (angle >= 0 && angle < 360) return angle;
  const result = ((angle % 360) + 360) % 360;
  // A tiny negative angle can round up to exactly 360.
  return result === 360 ? 0 : result;
}

export function angleField(fields: readonly string[], index: number): number | undefined {
  const value = numberField(fields, index);
  return value === undefined ? undefined : normalizeDegrees(value);
}

const HEMISPHERES = { lat: ['N', 'S'], lon: ['E', 'W'] } as const;

/** "ddmm.mmmm" (latitude) or "dddmm.mmmm" (longitude) with its hemisphere letter. */
export function degreesMinutes(text: string | undefined, hemisphere: string | undefined, axis: 'lat' | 'lon'): number | undefined {
  if (text === undefined) return undefined;
  const degreeDigits = axis === 'lat' ? 2 : 3;
  const [positive, negative] = HEMISPHERES[axis];
  if (hemisphere !== positive && hemisphere !== negative) return undefined;
  const point = text.indexOf('.');
  if (point < degreeDigits) return undefined;
  const degreesText = text.slice(0, degreeDigits);
  const minutesText = text.slice(degreeDigits);
  if (!/^\d+$/.test(degreesText) || !/^\d*\.\d*$/.test(minutesText)) return undefined;
  const minutes = Number(minutesText);
  if (!(minutes >= 0 && minutes < 60)) return undefined;
  const value = Number(degreesText) + minutes / 60;
  if (value > (axis === 'lat' ? 90 : 180)) return undefined;
  return hemisphere === negative ? -value : value;
}

/** Whole degrees then exactly two digits of whole minutes, digits only: "4807" is 48° 7′. */
export function compactDegreesMinutes(text: string | undefined, max: number): number | undefined {
  if (text === undefined || !/^\d{3,}$/.test(text)) return undefined;
  const minutes = Number(text.slice(-2));
  if (minutes >= 60) return undefined;
  const value = Number(text.slice(0, -2)) + minutes / 60;
  return value > max ? undefined : value;
}

/** The fields without absent members; an empty text (a blank UTC field) counts as absent. */
export function withoutAbsent<T extends object>(fields: T): T {
  return Object.fromEntries(Object.entries(fields).filter(([, v]) => v !== undefined && v !== '')) as T;
}
