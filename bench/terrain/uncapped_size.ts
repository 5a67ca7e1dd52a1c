// Stands in for gridSizeCap.ts in the ceiling measurement only, so grids past
// the cap can be tried until the page gives out.
export const MAX_GRID_CELLS = Number.MAX_SAFE_INTEGER;
export function checkGridSize(): void {}
