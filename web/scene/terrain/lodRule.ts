// Which precomputed level a terrain chunk draws at a given distance.

/** Geometric error in metres of levels 0 to 4; a level past the table is never chosen by distance. */
export const TERRAIN_LOD_ERRORS = [0, 1, 4, 12, 40] as const;
export const MAX_PROJECTED_ERROR_PX = 1.5;
/** Levels 1 and 2 go one finer when their error exceeds this share of the elevation range. */
export const FINE_RANGE_SHARE = 0.02;
/** Layers of at most this many chunks always draw full detail. */
export const SMALL_LAYER_CHUNKS = 16;

export interface LodInput {
  /** Number of levels the chunk holds. */
  levelCount: number;
  /** Distance from the camera to the chunk's drawn centre less its radius, at least 1 m. */
  distance: number;
  /** Pixels per metre at one metre from the camera. */
  pixelsPerMetre: number;
  exaggeration: number;
  /** max(1, elevation max − elevation min) of the layer. */
  elevationRange: number;
  chunkCount: number;
}

const errorOf = (level: number) => (level < TERRAIN_LOD_ERRORS.length ? TERRAIN_LOD_ERRORS[level] : Infinity);

export function chooseLod(input: LodInput): number {
  if (input.chunkCount <= SMALL_LAYER_CHUNKS) return 0;
  const { distance, pixelsPerMetre: f, exaggeration: e } = input;
  let level = 0;
  for (let v = input.levelCount - 1; v >= 1; v--) {
    if ((errorOf(v) * e * f) / distance <= MAX_PROJECTED_ERROR_PX) {
      level = v;
      break;
    }
  }
  if ((level === 1 || level === 2) && errorOf(level) > FINE_RANGE_SHARE * input.elevationRange) level -= 1;
  return level;
}

/** f: pixels per metre at one metre, from the view height in CSS pixels and the vertical field of view. */
export function pixelsPerMetre(viewHeightPx: number, fovDeg: number): number {
  return viewHeightPx / (2 * Math.tan(((fovDeg * Math.PI) / 180) / 2));
}

/** The level a chunk starts at: the coarsest the table and the chunk both have. */
export function startLevel(errorLevelCount: number, levelCount: number): number {
  return Math.max(0, Math.min(errorLevelCount, levelCount) - 1);
}
