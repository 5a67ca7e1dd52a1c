// What the scene bench pages share: the seamount grid tiled as the import
// worker tiles it, in the frame the tiler placed it in, and small timing helpers.
import type { FrameOrigin } from '../../web/geo/index';
import { tileElevationGrid, type TerrainChunk, type TerrainMesh, type TerrainMeta } from '../../web/terrain/index';
import { seamountGrid } from '../terrain/benchGrid';
import { quantile } from '../lib/stats.mjs';

export { quantile };

export const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

/** The side × side seamount as a terrain mesh, and the frame a layer of it is added in. */
export function tiledSeamount(side: number): { mesh: TerrainMesh; origin: FrameOrigin } {
  let placed: { meta: TerrainMeta; origin: FrameOrigin } | null = null;
  const chunks: TerrainChunk[] = [];
  tileElevationGrid(seamountGrid(side), undefined, {
    meta: (meta, placement) => (placed = { meta, origin: placement.origin }),
    chunk: (c) => chunks.push(c),
  });
  const { meta, origin } = placed as unknown as { meta: TerrainMeta; origin: FrameOrigin };
  return { mesh: { ...meta, chunks }, origin };
}
