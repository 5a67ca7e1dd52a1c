import type { PassGrid, TouchedCell } from './PassGrid';
import type { CoverageFootprint } from './coverageFootprint';

/** Paints one footprint, and the area swept since the previous one when the two are connected. */
export function applyFootprint(
  grid: PassGrid,
  footprint: CoverageFootprint,
  previous: CoverageFootprint | null,
  collect = true,
): TouchedCell[] {
  const cells = grid.applyPolygon(footprint.corners, footprint.seq, collect);
  if (footprint.connectedToPrev && previous) {
    const swept = grid.applyPolygon([...previous.corners, ...footprint.corners], footprint.seq, collect);
    if (collect) for (const cell of swept) cells.push(cell);
  }
  return cells;
}
