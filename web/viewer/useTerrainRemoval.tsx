import { useCallback, useRef, useState, type ReactNode } from 'react';
import { countDatasetMeasurements, dbSelectModelInstances, dbSelectPois, deleteDataset } from '../data';
import { ConfirmDialog } from '../shell';
import type { Measurement } from '../terrain';
import { removeMeasurement } from './laterSceneCalls';
import { removeTerrain, terrainRemovalQuestion, type Confirmation } from './terrainRemoval';
import type { TerrainLayer } from './terrainLayer';

interface RemovalInputs {
  projectId: string;
  scene: { removeLayer(layerId: string): void } | null;
  terrains: readonly TerrainLayer[];
  measurements: readonly Measurement[];
  onRemoved: (terrainId: string) => void;
  onFailed: () => Promise<void>;
  showNotice: (text: string) => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

async function placedOn(projectId: string, terrainId: string): Promise<{ points: number; modeles: number }> {
  const [pois, models] = await Promise.all([
    dbSelectPois<{ source_dataset_id: string | null }>(projectId),
    dbSelectModelInstances<{ source_layer_id: string | null }>(projectId),
  ]);
  return {
    points: pois.filter((p) => p.source_dataset_id === terrainId).length,
    modeles: models.filter((m) => m.source_layer_id === terrainId).length,
  };
}

/** Asking, deleting and telling: the terrain's removal as the viewer offers it. */
export function useTerrainRemoval(inputs: RemovalInputs) {
  const [confirmation, setConfirmation] = useState<Confirmation | null>(null);
  const live = useRef(inputs);
  live.current = inputs;

  const supprimerTerrain = useCallback((terrainId: string) => {
    const { projectId, scene, measurements } = live.current;
    return removeTerrain({
      projectId,
      terrainId,
      deleteDataset,
      scene,
      removeMeasurements: (id) => {
        if (!scene) return;
        for (const m of measurements) if (m.layerId === id) removeMeasurement(scene, m.id);
      },
      onRemoved: (id) => live.current.onRemoved(id),
      onFailed: () => live.current.onFailed(),
    });
  }, []);

  const demander = useCallback(
    async (terrainId: string, name: string | null) => {
      const { projectId, measurements } = live.current;
      const onIt = measurements.filter((m) => m.layerId === terrainId).length;
      const mesures = await countDatasetMeasurements(terrainId).catch(() => onIt);
      const placed = await placedOn(projectId, terrainId).catch(() => ({ points: 0, modeles: 0 }));
      setConfirmation({
        ...terrainRemovalQuestion(name, { mesures, images: 0, shapefiles: 0, ...placed }),
        faire: () => {
          supprimerTerrain(terrainId).catch((error: unknown) =>
            live.current.showNotice(`Couldn't delete the terrain · ${messageOf(error)}`),
          );
        },
      });
    },
    [supprimerTerrain],
  );

  /** For the wizard's "remove from the site": the failure comes back as its text. */
  const removeFromSite = useCallback(
    async (terrainId: string) => {
      try {
        await supprimerTerrain(terrainId);
      } catch (error) {
        throw new Error(messageOf(error));
      }
    },
    [supprimerTerrain],
  );

  const dialogue: ReactNode = confirmation && (
    <ConfirmDialog
      title={confirmation.titre}
      message={confirmation.message}
      confirmLabel={confirmation.libelle}
      danger
      onConfirm={() => {
        setConfirmation(null);
        confirmation.faire();
      }}
      onCancel={() => setConfirmation(null)}
    />
  );

  return {
    /** Asks first (a danger confirmation), then deletes. */
    demander: (terrainId: string, name?: string | null) => {
      const layer = live.current.terrains.find((t) => t.id === terrainId);
      void demander(terrainId, name ?? layer?.name ?? null);
    },
    supprimerTerrain,
    removeFromSite,
    dialogue,
  };
}
