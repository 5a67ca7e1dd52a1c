import type { GridStyle } from '../../terrain';
import { metresPerPixel } from '../gridSpacing';

/** The grid spacing the view bar shows: the no-terrain grid's, else the terrain grid's while it is on. */
export function shownGridSpacing(noTerrainStep: number | null, grid: GridStyle, autoSpacing: number): number {
  if (noTerrainStep !== null) return noTerrainStep;
  if (!grid.visible) return 0;
  return grid.mode === 'auto' ? autoSpacing : grid.majorSpacing;
}

/** Pixels one grid cell spans on screen at the target's distance. */
export function gridSpacingPixels(spacing: number, distance: number, fovDeg: number, heightPx: number): number {
  if (!(spacing > 0)) return 0;
  return spacing / metresPerPixel({ distanceToTarget: distance, verticalFovDegrees: fovDeg, viewportHeightPx: heightPx });
}
