const NUMBER_SHAPE = /^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$/;

/** Reads a typed number in either decimal convention; a single comma is always the decimal mark. */
export function parseLocaleNumber(text: string): number | null {
  let t = text.trim().replace(/\u2212/g, '-').replace(/[\s\u00a0\u202f]/g, '');
  if (t === '') return null;
  const comma = t.lastIndexOf(',');
  const point = t.lastIndexOf('.');
  if (comma >= 0 && point >= 0) {
    t = comma > point ? t.replace(/\./g, '').replace(',', '.') : t.replace(/,/g, '');
  } else if (comma >= 0) {
    if (t.indexOf(',') !== comma) return null;
    t = t.replace(',', '.');
  }
  if (!NUMBER_SHAPE.test(t)) return null;
  const value = Number(t);
  return Number.isFinite(value) ? value : null;
}

/** Rounding to 12 significant digits hides the noise of repeated decimal steps. */
export function roundSignificant(value: number): number {
  return Number(value.toPrecision(12));
}

export function formatFieldNumber(value: number): string {
  if (!Number.isFinite(value)) return '';
  const rounded = roundSignificant(value);
  return Object.is(rounded, -0) ? '0' : String(rounded);
}

export function rangePercent(value: number, min: number, max: number): string {
  if (!Number.isFinite(value) || !(max - min > 0)) return '0%';
  const share = Math.min(100, Math.max(0, ((value - min) / (max - min)) * 100));
  return `${Math.round(share * 100) / 100}%`;
}
