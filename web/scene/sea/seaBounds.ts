import type { TerrainChunk } from '../../terrain';

export interface SeaBounds {
  minX: number;
  maxX: number;
  minZ: number;
  maxZ: number;
  seaLevel: number;
  bottomElevation: number;
}

export const SEA_MARGIN = 0.03;

/** The sea box around a terrain's chunks, or null without chunks. */
export function seaBoundsFromChunks(
  chunks: readonly Pick<TerrainChunk, 'center' | 'boundingRadius'>[],
  elevationRange: { min: number; max: number },
  seaLevel = 0,
  margin = SEA_MARGIN,
): SeaBounds | null {
  if (chunks.length === 0) return null;
  let minX = Infinity;
  let maxX = -Infinity;
  let minZ = Infinity;
  let maxZ = -Infinity;
  for (const { center, boundingRadius: r } of chunks) {
    minX = Math.min(minX, center[0] - r);
    maxX = Math.max(maxX, center[0] + r);
    minZ = Math.min(minZ, center[2] - r);
    maxZ = Math.max(maxZ, center[2] + r);
  }
  const mx = (maxX - minX) * margin;
  const mz = (maxZ - minZ) * margin;
  return {
    minX: minX - mx,
    maxX: maxX + mx,
    minZ: minZ - mz,
    maxZ: maxZ + mz,
    seaLevel,
    bottomElevation: Math.min(elevationRange.min, seaLevel),
  };
}
