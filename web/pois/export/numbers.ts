// Numbers as the export files write them.

const usable = (value: number | null | undefined): value is number => typeof value === 'number' && Number.isFinite(value);

/** Exactly n decimals; "" for none; a value that rounds to zero loses its minus sign. */
export function fixed(value: number | null | undefined, n: number): string {
  if (!usable(value)) return '';
  const text = value.toFixed(n);
  return Number(text) === 0 ? text.replace(/^-/, '') : text;
}

/** Rounded to n decimals as a number, −0 read as 0. */
export function rounded(value: number, n: number): number {
  const r = Number(value.toFixed(n));
  return r === 0 ? 0 : r;
}

/** The shortest decimal form, never an exponent (a reader of coordinates may not take one). */
export function shortest(value: number, n: number): string {
  const r = rounded(value, n);
  const text = String(r);
  if (!/e/i.test(text)) return text;
  return r.toFixed(n).replace(/\.?0+$/, '');
}
