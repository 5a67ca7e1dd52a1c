import { sceneHeightToElevation } from '../../dives';
import { createEnuProjector } from '../../geo';
import type { Poi } from '../../pois';
import { sampleTerrainHeight } from '../../terrain';
import type { TerrainLayer } from '../terrainLayer';

type Placed = Pick<Poi, 'latitude' | 'longitude'>;

/**
 * The seabed's geodetic elevation under a point, sampled on its own terrain: the point at
 * elevation 0 in that terrain's frame, the mesh's height there, carried back to a true elevation.
 * Null without the terrain, its origin, or off its grid.
 */
export function seabedUnder(point: Placed, terrain: Pick<TerrainLayer, 'mesh' | 'origin'> | null | undefined): number | null {
  if (!terrain?.origin || !terrain.mesh?.heightGrid) return null;
  const projector = createEnuProjector(terrain.origin);
  const [x, , z] = projector.toSceneLocal(point.longitude, point.latitude, 0);
  const height = sampleTerrainHeight(terrain.mesh.heightGrid, x, z);
  if (height === null || !Number.isFinite(height)) return null;
  return sceneHeightToElevation(projector, x, z, height);
}

/** The loaded terrain a point was placed on, if it is still there. */
export function terrainOfPoint<T extends { id: string }>(point: Pick<Poi, 'sourceDatasetId'>, terrains: readonly T[]): T | undefined {
  return point.sourceDatasetId === null ? undefined : terrains.find((t) => t.id === point.sourceDatasetId);
}
