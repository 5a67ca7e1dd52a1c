import { compareNatural } from '../../shell';

// A disc grows with its count's digits so the number always fits.

const HEIGHT_BY_DIGITS = [26, 28, 32, 36];
const TOOLTIP_NAMES = 8;

export function countDigits(count: number): number {
  return String(Math.max(0, Math.floor(count))).length;
}

export function discHeight(digits: number): number {
  return HEIGHT_BY_DIGITS[Math.min(Math.max(digits, 1), 4) - 1];
}

export function discWidth(digits: number, digitAdvance: number): number {
  return Math.max(discHeight(digits), digits * digitAdvance + 12);
}

/** The title over a disc: its first names in natural order, then how many more. */
export function clusterTooltip(names: readonly string[], count: number): string {
  const named = names.filter((n) => n.trim() !== '').sort(compareNatural);
  if (named.length === 0) return `${count} points`;
  const lines = named.slice(0, TOOLTIP_NAMES);
  if (count > lines.length) lines.push(`and ${count - lines.length} more`);
  return lines.join('\n');
}
