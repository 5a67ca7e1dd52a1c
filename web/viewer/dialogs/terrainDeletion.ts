/** When a host's records go with a terrain: those draped on it before the terrain leaves the scene, those placed on it after. */
export type TerrainHostStage = 'drape' | 'place';

/** A kind of record that lives on a terrain (imagery, shapefiles, points, models). */
export interface TerrainRecordHost {
  etape: TerrainHostStage;
  /** Its records on the terrain, for the question; the kinds it does not hold count 0. */
  compter?(terrainId: string): { images?: number; shapefiles?: number };
  /** After the terrain's rows are gone: its files, drawings and list entries follow. */
  surTerrainSupprime(terrainId: string): void | Promise<void>;
}

export interface TerrainDeletionSteps {
  projectId: string;
  terrainId: string;
  deleteDataset(projectId: string, datasetId: string): Promise<void>;
  hosts: readonly TerrainRecordHost[];
  scene: { removeLayer(layerId: string): void } | null;
  /** Its measurements out of the scene and the list, and the selected one when it was one of them. */
  removeMeasurements(terrainId: string): void;
  removeFromList(terrainId: string): void;
  /** The active terrain and a terrain selection to the first one left; none left closes the properties. */
  moveActive(terrainId: string): void;
  saveThumbnail(): Promise<void>;
  /** After a failure: the lists read again, so the screen shows what the database holds. */
  onFailed(): Promise<void>;
}

const ORDER: readonly TerrainHostStage[] = ['drape', 'place'];

async function tellHosts(hosts: readonly TerrainRecordHost[], stage: TerrainHostStage, terrainId: string): Promise<void> {
  for (const host of hosts.filter((h) => h.etape === stage)) {
    try {
      await host.surTerrainSupprime(terrainId);
    } catch (error) {
      // The rows are gone already: one host's leftover must not keep the rest on screen.
      console.error("Couldn't clear what lay on the deleted terrain", error);
    }
  }
}

/** Deletes one terrain and what lies on it; on failure the lists are read again and the error passed on. */
export async function deleteTerrain(steps: TerrainDeletionSteps): Promise<void> {
  const { terrainId } = steps;
  try {
    await steps.deleteDataset(steps.projectId, terrainId);
  } catch (error) {
    await steps.onFailed().catch((reread: unknown) => console.error("Couldn't read the project's terrains again", reread));
    throw error;
  }
  await tellHosts(steps.hosts, ORDER[0], terrainId);
  steps.scene?.removeLayer(terrainId);
  steps.removeMeasurements(terrainId);
  await tellHosts(steps.hosts, ORDER[1], terrainId);
  steps.removeFromList(terrainId);
  steps.moveActive(terrainId);
  await steps.saveThumbnail();
}

/** The counts the question names that the hosts hold. */
export function hostCounts(hosts: readonly TerrainRecordHost[], terrainId: string): { images: number; shapefiles: number } {
  let images = 0;
  let shapefiles = 0;
  for (const host of hosts) {
    const counted = host.compter?.(terrainId);
    images += counted?.images ?? 0;
    shapefiles += counted?.shapefiles ?? 0;
  }
  return { images, shapefiles };
}
