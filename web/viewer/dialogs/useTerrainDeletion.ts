import { useCallback, useRef } from 'react';
import { countDatasetMeasurements, dbSelectModelInstances, dbSelectPois, deleteDataset } from '../../data';
import type { Measurement } from '../../terrain';
import type { TerrainLayer } from '../terrainLayer';
import { deletionQuestion } from './deletionQuestion';
import { deleteTerrain, hostCounts, type TerrainRecordHost } from './terrainDeletion';
import type { Confirm } from './useConfirmation';

export interface DeletionInputs {
  projectId: string;
  scene: { removeLayer(layerId: string): void; removeMeasurement(id: string): void } | null;
  terrains: readonly TerrainLayer[];
  measurements: readonly Measurement[];
  confirm: Confirm;
  afficher: (texte: string) => void;
  /** The terrain's measurements out of the list, with the selected one when it was one of them. */
  retirerMesures: (terrainId: string) => void;
  retirerDeLaListe: (terrainId: string) => void;
  deplacerActif: (terrainId: string) => void;
  saveThumbnail: () => Promise<void>;
  /** After a failed delete: the lists as the database holds them. */
  relire: () => Promise<void>;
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

/** Asking, deleting and telling: a terrain's removal and what goes with it. */
export function useTerrainDeletion(inputs: DeletionInputs) {
  const live = useRef(inputs);
  live.current = inputs;
  const hosts = useRef(new Set<TerrainRecordHost>());

  /** A kind of record on terrains says what it does when one goes; the answer takes it out. */
  const inscrireHote = useCallback((host: TerrainRecordHost) => {
    hosts.current.add(host);
    return () => void hosts.current.delete(host);
  }, []);

  /** Deletes and rejects with the failure: the wizard's "remove from the site" shows its text. */
  const supprimerOuEchouer = useCallback((terrainId: string) => {
    const now = live.current;
    return deleteTerrain({
      projectId: now.projectId,
      terrainId,
      deleteDataset,
      hosts: [...hosts.current],
      scene: now.scene,
      removeMeasurements: (id) => {
        if (now.scene) for (const m of now.measurements) if (m.layerId === id) now.scene.removeMeasurement(m.id);
        live.current.retirerMesures(id);
      },
      removeFromList: (id) => live.current.retirerDeLaListe(id),
      moveActive: (id) => live.current.deplacerActif(id),
      saveThumbnail: () => live.current.saveThumbnail(),
      onFailed: () => live.current.relire(),
    });
  }, []);

  /** Resolves true once deleted, false after saying why it was not: one failure does not end a cascade. */
  const supprimerTerrain = useCallback(
    async (terrainId: string): Promise<boolean> => {
      try {
        await supprimerOuEchouer(terrainId);
        return true;
      } catch (error) {
        live.current.afficher(`Couldn't delete the terrain · ${messageOf(error)}`);
        return false;
      }
    },
    [supprimerOuEchouer],
  );

  const removeFromSite = useCallback(
    async (terrainId: string) => {
      try {
        await supprimerOuEchouer(terrainId);
      } catch (error) {
        throw new Error(messageOf(error));
      }
    },
    [supprimerOuEchouer],
  );

  /** Asks first, in the words of every terrain deletion, then deletes. */
  const demander = useCallback(
    async (terrainId: string, name?: string | null) => {
      const { projectId, measurements, terrains } = live.current;
      const onIt = measurements.filter((m) => m.layerId === terrainId).length;
      const [mesures, placed] = await Promise.all([
        countDatasetMeasurements(terrainId).catch(() => onIt),
        placedOn(projectId, terrainId).catch(() => ({ points: 0, modeles: 0 })),
      ]);
      const counts = { mesures, ...hostCounts([...hosts.current], terrainId), ...placed };
      const q = deletionQuestion('terrain', name ?? terrains.find((t) => t.id === terrainId)?.name, counts);
      live.current.confirm(q.titre, q.message, q.libelle, () => void supprimerTerrain(terrainId));
    },
    [supprimerTerrain],
  );

  return { demander, supprimerTerrain, removeFromSite, inscrireHote };
}
