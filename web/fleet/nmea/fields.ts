// Reading of single NMEA fields. An empty, missing or non-numeric field is absent,
// never 0: Number("") is 0, so an empty heading would otherwise read as north.
// Characters are checked by code rather than by regular expression: this runs for
// every field of every datagram.

const PLUS = 43, MINUS = 45, DOT = 46, ZERO = 48, NINE = 57, E_UPPER = 69, E_LOWER = 101;

const isDigit = (c: number) => c >= ZERO && c <= NINE;

const POWERS_OF_TEN = [1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15];

// A decimal field: [+-] digits [. digits] [e [+-] digits], with at least one digit before any
// exponent; anything else (hex, "Infinity", spaces) is absent. Up to 15 significant digits
// without an exponent the value is the exact integer of the digits over a power of ten, which
// is correctly rounded, so Number() is needed only beyond that.
function decimalValue(text: string): number | undefined {
  const n = text.length;
  let i = 0;
  let c = text.charCodeAt(0);
  const negative = c === MINUS;
  if (negative || c === PLUS) i++;
  let digits = 0;
  let mantissa = 0;
  let fraction = -1;
  for (; i < n; i++) {
    c = text.charCodeAt(i);
    if (isDigit(c)) {
      digits++;
      mantissa = mantissa * 10 + (c - ZERO);
      if (fraction >= 0) fraction++;
    } else if (c === DOT && fraction < 0) fraction = 0;
    else break;
  }
  if (digits === 0) return undefined;
  if (i === n) {
    if (digits > 15) return Number(text);
    const value = fraction > 0 ? mantissa / POWERS_OF_TEN[fraction] : mantissa;
    return negative ? -value : value;
  }
  if (c !== E_UPPER && c !== E_LOWER) return undefined;
  i++;
  c = text.charCodeAt(i);
  if (c === PLUS || c === MINUS) i++;
  if (i === n) return undefined;
  for (; i < n; i++) if (!isDigit(text.charCodeAt(i))) return undefined;
  const value = Number(text);
  return Number.isFinite(value) ? value : undefined;
}

export function numberField(fields: readonly string[], index: number): number | undefined {
  const text = fields[index];
  return text === undefined || text === '' ? undefined : decimalValue(text);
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

function allDigits(text: string, from: number, to: number): boolean {
  for (let i = from; i < to; i++) if (!isDigit(text.charCodeAt(i))) return false;
  return true;
}

/** "ddmm.mmmm" (latitude) or "dddmm.mmmm" (longitude) with its hemisphere letter. */
export function degreesMinutes(text: string | undefined, hemisphere: string | undefined, axis: 'lat' | 'lon'): number | undefined {
  if (text === undefined) return undefined;
  const lat = axis === 'lat';
  const degreeDigits = lat ? 2 : 3;
  const negative = lat ? 'S' : 'W';
  if (hemisphere !== (lat ? 'N' : 'E') && hemisphere !== negative) return undefined;
  const point = text.indexOf('.');
  if (point < degreeDigits) return undefined;
  // Whole degrees, then minutes as digits, one point, digits; "." alone is no number.
  if (!allDigits(text, 0, point) || !allDigits(text, point + 1, text.length)) return undefined;
  if (point === degreeDigits && text.length === point + 1) return undefined;
  const minutes = decimalValue(text.slice(degreeDigits));
  if (minutes === undefined || !(minutes >= 0 && minutes < 60)) return undefined;
  let degrees = 0;
  for (let i = 0; i < degreeDigits; i++) degrees = degrees * 10 + (text.charCodeAt(i) - ZERO);
  const value = degrees + minutes / 60;
  if (value > (lat ? 90 : 180)) return undefined;
  return hemisphere === negative ? -value : value;
}

/** Whole degrees then exactly two digits of whole minutes, digits only: "4807" is 48° 7′. */
export function compactDegreesMinutes(text: string | undefined, max: number): number | undefined {
  if (text === undefined || text.length < 3 || !allDigits(text, 0, text.length)) return undefined;
  const minutes = Number(text.slice(-2));
  if (minutes >= 60) return undefined;
  const value = Number(text.slice(0, -2)) + minutes / 60;
  return value > max ? undefined : value;
}

/** A text field, absent when empty. */
export function textField(fields: readonly string[], index: number): string | undefined {
  const text = fields[index];
  return text === undefined || text === '' ? undefined : text;
}
