import { groupedNumber } from './elevationGrid';

/**
 * Most nodes a terrain grid may have. One constant guards every import and,
 * since a stored terrain passed it when imported, every rebuild at opening.
 * Set well below the measured ceiling of the page (bench/terrain/README.md).
 */
export const MAX_GRID_CELLS = 25_000_000;

/** Throws before anything of that size is allocated. */
export function checkGridSize(columns: number, rows: number, cap = MAX_GRID_CELLS): void {
  if (!(columns * rows <= cap)) {
    throw new Error(
      `This grid is too large to import (${groupedNumber(columns)} x ${groupedNumber(rows)} cells, at most ${groupedNumber(cap)}).`,
    );
  }
}
