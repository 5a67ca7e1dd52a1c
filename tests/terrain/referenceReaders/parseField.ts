// Number parsing over a slice of the source text, without making substrings in
// the common case. The fast path covers plain decimals of at most 15 digits:
// such a mantissa and 10^k (k <= 22) are exact doubles, so one division is
// correctly rounded and equals Number() of the same text.

const POW10 = Array.from({ length: 23 }, (_, k) => 10 ** k);

const CH_COMMA = 44;
const CH_DOT = 46;
const CH_MINUS = 45;
const CH_PLUS = 43;
const CH_0 = 48;

/**
 * The field text[start, end) (already trimmed) as a number; NaN when it is not
 * one. With decimalComma the first "," is read as the decimal point.
 */
export function parseField(text: string, start: number, end: number, decimalComma: boolean): number {
  if (start >= end) return NaN;
  let i = start;
  let negative = false;
  const first = text.charCodeAt(i);
  if (first === CH_MINUS || first === CH_PLUS) {
    negative = first === CH_MINUS;
    i++;
  }
  let mantissa = 0;
  let digits = 0;
  let fraction = -1;
  for (; i < end; i++) {
    const c = text.charCodeAt(i);
    const d = c - CH_0;
    if (d >= 0 && d <= 9) {
      mantissa = mantissa * 10 + d;
      digits++;
      if (fraction >= 0) fraction++;
    } else if (fraction < 0 && (c === CH_DOT || (decimalComma && c === CH_COMMA))) {
      fraction = 0;
    } else {
      break;
    }
  }
  if (i === end && digits > 0 && digits <= 15) {
    const value = fraction > 0 ? mantissa / POW10[fraction] : mantissa;
    return negative ? -value : value;
  }
  return slowField(text.slice(start, end), decimalComma);
}

function slowField(field: string, decimalComma: boolean): number {
  const s = decimalComma ? field.replace(',', '.') : field;
  // Number('') is 0, so an empty field must be refused here
  return s.trim() === '' ? NaN : Number(s);
}
