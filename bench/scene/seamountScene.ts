// What the scene bench pages share: the seamount grid tiled as the import
// worker tiles it, placed at its own south-west corner, and small timing helpers.
import type { FrameOrigin } from '../../web/geo/index';
import { tileElevationGrid, type TerrainChunk, type TerrainMesh, type TerrainMeta } from '../../web/terrain/index';
import { seamountGrid } from '../terrain/benchGrid';
import { quantile } from '../lib/stats.mjs';

export { quantile };

export const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

/** The side × side seamount as a terrain mesh, and the frame a layer of it is added in. */
export function tiledSeamount(side: number): { mesh: TerrainMesh; origin: FrameOrigin } {
  let meta: TerrainMeta | null = null;
  const chunks: TerrainChunk[] = [];
  tileElevationGrid(seamountGrid(side), undefined, { meta: (m) => (meta = m), chunk: (c) => chunks.push(c) });
  const m = meta as unknown as TerrainMeta & { bounds?: { west: number; south: number } };
  const origin = m.bounds ? { lon: m.bounds.west, lat: m.bounds.south, elevation: 0 } : { lon: -28.5, lat: 37.2, elevation: 0 };
  return { mesh: { ...m, chunks }, origin };
}
