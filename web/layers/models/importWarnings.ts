import type { ModelBounds } from './types';

/** Above this many triangles the view may slow down. */
export const HEAVY_TRIANGLES = 500_000;
/** A side over this, read as metres, is likely millimetres. */
export const LARGE_SIDE = 10_000;
/** Every side under this, read as metres, is likely another unit. */
export const SMALL_SIDE = 0.01;

const MB = 1024 * 1024;

/** Width × depth × height: the x, z and y extents. */
export function modelExtents(bounds: ModelBounds): [number, number, number] {
  return [bounds.max.x - bounds.min.x, bounds.max.z - bounds.min.z, bounds.max.y - bounds.min.y];
}

export function dimensionsText(bounds: ModelBounds, scale = 1): string {
  return `${modelExtents(bounds)
    .map((side) => (side * scale).toFixed(2))
    .join(' × ')} m`;
}

export const megabytes = (bytes: number, decimals: number): string => `${(bytes / MB).toFixed(decimals)} MB`;

/** What the review warns of before a model enters the project. */
export function importWarnings(bounds: ModelBounds, triangleCount: number): string[] {
  const warnings: string[] = [];
  if (triangleCount > HEAVY_TRIANGLES) {
    warnings.push(`High complexity model (${(triangleCount / 1_000_000).toFixed(1)}M triangles): it may slow the view down.`);
  }
  const sides = modelExtents(bounds);
  const largest = Math.max(...sides);
  const smallest = Math.min(...sides);
  if (largest > LARGE_SIDE) {
    warnings.push(
      `The model is unusually large (${largest.toFixed(0)} m across): its units may be millimetres, not metres. Once imported, set "Model units" to mm.`,
    );
  } else if (smallest > 0 && largest < SMALL_SIDE) {
    warnings.push(`The model is unusually small (under ${SMALL_SIDE} m across): check its units, then set "Model units" once imported.`);
  }
  return warnings;
}
