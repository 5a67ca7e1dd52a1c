import { sceneHeightToElevation } from '../../dives/worldFrames';
import { createEnuProjector, type FrameOrigin } from '../../geo';
import { sampleTerrainHeight, type HeightGrid } from '../../terrain/workerSafe';
import type { ModelInstance } from './types';

/** What the seabed under a placed model needs of its terrain. */
export interface SeabedTerrain {
  id: string;
  origin: FrameOrigin | null;
  mesh: { heightGrid: HeightGrid } | null;
}

/** The seabed's true elevation under (lon, lat) on one terrain; null off its grid or without one. */
export function seabedAt(terrain: SeabedTerrain | null | undefined, lon: number, lat: number): number | null {
  if (!terrain?.origin || !terrain.mesh) return null;
  const projector = createEnuProjector(terrain.origin);
  const [x, , z] = projector.toSceneLocal(lon, lat, 0);
  const height = sampleTerrainHeight(terrain.mesh.heightGrid, x, z);
  if (height === null || !Number.isFinite(height)) return null;
  return sceneHeightToElevation(projector, x, z, height);
}

/** The seabed under an instance, on the terrain it was placed on. */
export function seabedOfInstance(
  instance: Pick<ModelInstance, 'sourceLayerId' | 'latitude' | 'longitude'>,
  terrains: readonly SeabedTerrain[],
): number | null {
  if (instance.sourceLayerId === null) return null;
  return seabedAt(
    terrains.find((t) => t.id === instance.sourceLayerId),
    instance.longitude,
    instance.latitude,
  );
}
