import type { HeightGrid } from '../terrainTypes';

const BINS = 1024;
const TRIM = 0.01;

/** The range holding the middle 98 % of the nodes' valid elevations, from one histogram pass. */
export function autoColorRange(grid: Pick<HeightGrid, 'geodeticElevations'>, min: number, max: number): { min: number; max: number } {
  const span = max - min;
  if (!(span > 0)) return { min, max };
  const bins = new Uint32Array(BINS);
  const scale = BINS / span;
  const e = grid.geodeticElevations;
  let total = 0;
  for (let i = 0; i < e.length; i += 1) {
    const v = e[i];
    if (v !== v) continue;
    // The same bin as clamp(floor(x)), without the call: truncation equals floor above 0.
    const x = (v - min) * scale;
    bins[x >= BINS - 1 ? BINS - 1 : x > 0 ? x | 0 : 0] += 1;
    total += 1;
  }
  if (total === 0) return { min, max };
  const limit = total * TRIM;
  let low = 0;
  for (let run = 0; low < BINS - 1 && run + bins[low] < limit; low += 1) run += bins[low];
  let high = BINS - 1;
  for (let run = 0; high > 0 && run + bins[high] < limit; high -= 1) run += bins[high];
  const from = min + (low / BINS) * span;
  const to = min + ((high + 1) / BINS) * span;
  return from < to ? { min: from, max: to } : { min, max };
}

/** A round contour step giving about 15 lines over the span. */
export function niceContourInterval(span: number): number {
  const e = Math.max(span / 15, 0.01);
  const p = 10 ** Math.floor(Math.log10(e));
  let best = p;
  for (const m of [1, 2, 5, 10]) {
    if (Math.abs(m * p - e) < Math.abs(best - e)) best = m * p;
  }
  return best;
}
