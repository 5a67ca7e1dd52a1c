import { useCallback, useRef, useState } from 'react';
import { dbUpdateDatasetStyle, getProjectFrameOrigin, type ProjectRow } from '../data';
import type { FrameOrigin } from '../geo';
import {
  applyTerrainStyle,
  defaultTerrainStyle,
  importDataset,
  type ImportRequest,
  type ImportResult,
  type TerrainStyleTarget,
} from '../terrain';
import type { OpeningScene } from './openTerrains';
import { layerFromRow, type TerrainLayer } from './terrainLayer';

export interface ImportSaveError {
  message: string;
  reessayer: () => void;
}

interface ImportInputs {
  projectId: string;
  scene: (OpeningScene & TerrainStyleTarget) | null;
  wizardOpen: boolean;
  terrainsVisible: boolean;
  onLayer: (layer: TerrainLayer) => void;
  /** The imports counter the leave guard reads. */
  compter: <T>(promise: Promise<T>) => Promise<T>;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Where the wizard centres a new terrain: the project centre, else the first terrain's origin. */
export function importCentre(
  project: Pick<ProjectRow, 'center_lat' | 'center_lon'>,
  terrains: readonly { origin: FrameOrigin | null }[],
): { lon: number; lat: number } | null {
  if (project.center_lat !== null && project.center_lon !== null) return { lon: project.center_lon, lat: project.center_lat };
  const withOrigin = terrains.find((t) => t.origin !== null);
  return withOrigin?.origin ? { lon: withOrigin.origin.lon, lat: withOrigin.origin.lat } : null;
}

/** Saving what the terrain wizard imported, counted while it is written (the leave guard reads it). */
export function useTerrainImport({ projectId, scene, wizardOpen, terrainsVisible, onLayer, compter }: ImportInputs) {
  const [erreur, setErreur] = useState<ImportSaveError | null>(null);
  const live = useRef({ scene, wizardOpen, terrainsVisible, onLayer, compter });
  live.current = { scene, wizardOpen, terrainsVisible, onLayer, compter };

  // Counted from the first row to the stored style: a window closed meanwhile would lose the terrain.
  const write = useCallback(
    async (result: ImportResult, request: ImportRequest): Promise<string> => {
      const row = await importDataset(projectId, request, result);
      setErreur(null);
      const current = live.current.scene;
      if (current) {
        current.addLayer(row.id, result.mesh, result.origin);
        if (!live.current.terrainsVisible) current.setLayerVisible(row.id, false);
        current.fitAll();
      }
      const style = defaultTerrainStyle(result.mesh);
      if (current) applyTerrainStyle(current, row.id, style, style);
      await dbUpdateDatasetStyle(row.id, JSON.stringify(style)).catch((error: unknown) =>
        console.error("Couldn't save the terrain's style", error),
      );
      live.current.onLayer({ ...layerFromRow(row, result, style), name: result.metadata.sourceFileName ?? row.name, visible: true });
      return row.id;
    },
    [projectId],
  );

  const save = useCallback(
    async function save(result: ImportResult, request: ImportRequest): Promise<string | null> {
      try {
        return await live.current.compter(write(result, request));
      } catch (error) {
        if (live.current.wizardOpen) throw error;
        setErreur({
          message: messageOf(error),
          reessayer: () => {
            setErreur(null);
            void save(result, request).catch(() => undefined);
          },
        });
        return null;
      }
    },
    [write],
  );

  return {
    erreur,
    onImported: save,
    masquerErreur: () => setErreur(null),
    reessayer: () => erreur?.reessayer(),
    repereProjet: () => getProjectFrameOrigin(projectId),
    centreProjet: importCentre,
  };
}
