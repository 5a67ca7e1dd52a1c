// How far apart the terrain grid's lines stand as the camera zooms.

export interface GridView {
  distanceToTarget: number;
  verticalFovDegrees: number;
  viewportHeightPx: number;
}

export const MIN_GRID_SPACING = 1;
export const MAX_GRID_SPACING = 500_000;
export const PREFERRED_SPACING_PX = 150;
export const KEEP_SPACING_PX = { min: 70, max: 260 } as const;

export function metresPerPixel(view: GridView): number {
  const { distanceToTarget: d, verticalFovDegrees: fov, viewportHeightPx: h } = view;
  if (!(d > 0) || !(h > 0)) return 1;
  return (2 * d * Math.tan(((fov * Math.PI) / 180) / 2)) / h;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), hi);

/** The 1-2-5 step nearest to value; a tie keeps the smaller step. */
export function niceGridSpacing(value: number, min = MIN_GRID_SPACING, max = MAX_GRID_SPACING): number {
  if (!Number.isFinite(value) || value <= 0) return min;
  const v = clamp(value, min, max);
  const base = 10 ** Math.floor(Math.log10(v));
  let best = base;
  for (const k of [2, 5, 10]) {
    if (Math.abs(k * base - v) < Math.abs(best - v)) best = k * base;
  }
  return clamp(best, min, max);
}

/** Keeps the current spacing while it spans a readable width on screen, else aims at the preferred one. */
export function adaptiveGridSpacing(view: GridView, current: number, min = MIN_GRID_SPACING, max = MAX_GRID_SPACING): number {
  const m = metresPerPixel(view);
  if (current > 0) {
    const px = current / m;
    if (px >= KEEP_SPACING_PX.min && px <= KEEP_SPACING_PX.max) return current;
  }
  return niceGridSpacing(PREFERRED_SPACING_PX * m, min, max);
}

export function minorGridSpacing(major: number): number {
  if (!Number.isFinite(major) || major <= 0) return 0;
  const half = major / 2;
  return half >= 1 ? half : 0;
}

export function formatGridSpacing(metres: number): string {
  if (metres < 1000) return `${metres} m`;
  const km = metres / 1000;
  return `${Number.isInteger(km) ? km : km.toFixed(1)} km`;
}
