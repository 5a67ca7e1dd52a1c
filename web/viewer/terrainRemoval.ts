import { terrainRemovalText, type TerrainItemCounts } from '../terrain';

export interface Confirmation {
  titre: string;
  message: string;
  libelle: string;
  faire: () => void;
}

/** The danger question asked before a terrain goes. */
export function terrainRemovalQuestion(name: string | null, counts: TerrainItemCounts): Omit<Confirmation, 'faire'> {
  return {
    titre: `Delete "${name ?? 'this terrain'}"?`,
    message: terrainRemovalText(counts),
    libelle: 'Delete terrain',
  };
}

export interface TerrainRemovalSteps {
  projectId: string;
  terrainId: string;
  deleteDataset(projectId: string, datasetId: string): Promise<void>;
  scene: { removeLayer(layerId: string): void } | null;
  /** Its measurements out of the scene, before the lists forget them. */
  removeMeasurements(terrainId: string): void;
  onRemoved(terrainId: string): void;
  /** After a failure: the lists read again, so the screen shows what the database holds. */
  onFailed(): Promise<void>;
}

/** Deletes one terrain; on failure the lists are read again and the error passed on. */
export async function removeTerrain(steps: TerrainRemovalSteps): Promise<void> {
  try {
    await steps.deleteDataset(steps.projectId, steps.terrainId);
  } catch (error) {
    await steps.onFailed().catch((reread: unknown) => console.error("Couldn't read the project's terrains again", reread));
    throw error;
  }
  steps.scene?.removeLayer(steps.terrainId);
  steps.removeMeasurements(steps.terrainId);
  steps.onRemoved(steps.terrainId);
}
