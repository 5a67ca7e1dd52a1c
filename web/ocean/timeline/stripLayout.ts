export const timelineStripHeight = 92;
export const timelineStripGap = 12;

/** Vertical offsets (px) of n stacked marks, centred on the rail, at most 4 px apart. */
export function stackedMarkOffsets(n: number): number[] {
  if (n <= 0) return [];
  const spacing = n > 1 ? Math.min(4, 9 / (n - 1)) : 0;
  const total = (n - 1) * spacing + 3;
  return Array.from({ length: n }, (_, i) => -total / 2 + i * spacing);
}
