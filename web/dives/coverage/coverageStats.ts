import { applyFootprint } from './applyFootprint';
import type { CoverageFootprint } from './coverageFootprint';
import { coverageCellSizeM, PassGrid } from './PassGrid';
import { yieldToPage } from './yieldToPage';

export interface CoverageAreaStats {
  aireM2: number;
  passes: number;
}

/** Longest run of work between two yields to the page. */
const SLICE_MS = 8;

const bySeq = (footprints: readonly CoverageFootprint[]) => [...footprints].sort((a, b) => a.seq - b.seq);

/** The seen area and the most passes of a grid. */
export const areaStatsOf = (grid: PassGrid): CoverageAreaStats => ({
  aireM2: grid.touchedCount * grid.cellSizeM * grid.cellSizeM,
  passes: grid.maxPassCount,
});

/** Seen area and the most passes over one cell, in one go. */
export function coverageAreaStats(footprints: readonly CoverageFootprint[], cellSizeM = coverageCellSizeM): CoverageAreaStats {
  const grid = new PassGrid(cellSizeM);
  let previous: CoverageFootprint | null = null;
  for (const footprint of bySeq(footprints)) {
    applyFootprint(grid, footprint, previous, false);
    previous = footprint;
  }
  return areaStatsOf(grid);
}

/** The same answer, giving the page back its thread every few milliseconds. */
export async function coverageAreaStatsInSlices(
  footprints: readonly CoverageFootprint[],
  cellSizeM = coverageCellSizeM,
  signal?: AbortSignal,
): Promise<CoverageAreaStats> {
  const grid = new PassGrid(cellSizeM);
  await applyInSlices(grid, bySeq(footprints), null, signal);
  return areaStatsOf(grid);
}

/**
 * Applies footprints already in seq order, yielding to the page between slices; the last one
 * applied is the next call's previous footprint, so a long list can come in pages.
 */
export async function applyInSlices(
  grid: PassGrid,
  sorted: readonly CoverageFootprint[],
  previous: CoverageFootprint | null,
  signal?: AbortSignal,
): Promise<CoverageFootprint | null> {
  let i = 0;
  while (i < sorted.length) {
    signal?.throwIfAborted();
    const until = performance.now() + SLICE_MS;
    // The clock is read every eighth footprint: reading it costs about as much as a small footprint.
    do {
      applyFootprint(grid, sorted[i], previous, false);
      previous = sorted[i++];
    } while (i < sorted.length && ((i & 7) !== 0 || performance.now() < until));
    if (i < sorted.length) await yieldToPage();
  }
  return previous;
}

const grouped = (value: number, digits: number) =>
  value.toLocaleString('en-US', { minimumFractionDigits: digits, maximumFractionDigits: digits });

/** "1,234 m² seen · 2 passes", or "Nothing seen yet". */
export function coverageStatsText(aireM2: number, passes: number): string {
  if (!(aireM2 > 0)) return 'Nothing seen yet';
  const area = aireM2 >= 10_000 ? `${grouped(aireM2 / 10_000, 1)} ha` : `${grouped(Math.round(aireM2), 0)} m²`;
  const n = Math.max(1, Math.round(passes));
  return `${area} seen · ${n} ${n === 1 ? 'pass' : 'passes'}`;
}
