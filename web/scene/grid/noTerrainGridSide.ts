// Side of the ground grid drawn when a project has no terrain.

export const MIN_GRID_SIDE = 1600;
export const DEFAULT_GRID_STEP = 100;
const EXTENT_FACTOR = 2.5;
const MAX_STEPS = 400;

/**
 * The side that holds every position out to `farthest` metres from the origin, as a whole
 * number of double steps. The current side is kept unless the new one is larger or at most
 * half of it, so a vehicle wandering near an edge does not make the grid flicker.
 */
export function noTerrainGridSide(current: number, farthest: number, step: number): number {
  const s = step > 0 && Number.isFinite(step) ? step : DEFAULT_GRID_STEP;
  const extent = Number.isFinite(farthest) ? Math.max(0, farthest) : 0;
  const wanted = Math.max(MIN_GRID_SIDE, EXTENT_FACTOR * extent);
  const cell = 2 * s;
  const side = Math.min(Math.ceil(wanted / cell - 1e-9) * cell, MAX_STEPS * s);
  if (!(current > 0) || side > current || side <= current / 2) return side;
  return current;
}

/** The largest |x| or |z| of the positions, non-finite values skipped. */
export function farthestExtent(positions: Iterable<{ x: number; z: number }>): number {
  let far = 0;
  for (const p of positions) {
    if (Number.isFinite(p.x)) far = Math.max(far, Math.abs(p.x));
    if (Number.isFinite(p.z)) far = Math.max(far, Math.abs(p.z));
  }
  return far;
}
