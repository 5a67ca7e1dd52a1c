import type { Vehicle, VehicleState, WatchEntry } from '../../fleet';
import type { EnuProjector } from '../../geo';
import type { HeightGrid } from '../../terrain';
import { sampleTerrainHeight } from '../../terrain/workerSafe';

export interface WatchEntriesScene {
  /** The shown vehicles' states in the scene. */
  lireEtatsEngins(): Map<string, VehicleState>;
}

/** Each listed vehicle with a state in the scene, placed in the scene and over the primary seabed. */
export function watchEntries(
  scene: WatchEntriesScene,
  vehicles: readonly Vehicle[],
  projector: Pick<EnuProjector, 'toSceneLocal'>,
  heightGrid: HeightGrid | null,
): WatchEntry[] {
  const states = scene.lireEtatsEngins();
  const entries: WatchEntry[] = [];
  for (const config of vehicles) {
    const etat = states.get(config.id);
    if (!etat) continue;
    const [x, y, z] = projector.toSceneLocal(etat.lon, etat.lat, -etat.depth);
    const seabed = heightGrid ? sampleTerrainHeight(heightGrid, x, z) : null;
    entries.push({ config, etat, x, y, z, altitude: seabed === null ? null : y - seabed });
  }
  return entries;
}
