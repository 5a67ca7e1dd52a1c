import type { ElevationGrid } from '../elevationGrid';

/** The one check every reader's grid passes before tiling; throws the first failing rule. */
export function checkElevationGrid(grid: ElevationGrid): void {
  const { width: w, height: h } = grid;
  if (w < 2 || h < 2) throw new Error(`Grid too small to triangulate (${w} x ${h}); need at least 2x2.`);
  if (grid.elevations.length !== w * h) {
    throw new Error(`Elevation array length ${grid.elevations.length} does not match width*height (${w}*${h}).`);
  }
  if (!(grid.lonMax > grid.lonMin) || !(grid.latMax > grid.latMin)) {
    throw new Error(
      `Degenerate coordinate range: lon [${grid.lonMin}, ${grid.lonMax}], lat [${grid.latMin}, ${grid.latMax}].`,
    );
  }
  const a = grid.resolutionLonDeg;
  const b = grid.resolutionLatDeg;
  if (!Number.isFinite(a) || a <= 0 || !Number.isFinite(b) || b <= 0) {
    throw new Error(`Invalid grid spacing: lon=${a}, lat=${b}.`);
  }
  const e = grid.elevations;
  for (let i = 0; i < e.length; i++) if (Number.isFinite(e[i])) return;
  throw new Error('Grid has no valid (non-NoData) elevation samples.');
}
