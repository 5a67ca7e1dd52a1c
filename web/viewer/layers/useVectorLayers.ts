import { useCallback, useEffect, useMemo, useRef } from 'react';
import {
  createVectorLayer,
  deleteShapefileFiles,
  deleteVectorLayer,
  flattenVectorFeatures,
  listVectorLayers,
  renameVectorLayer,
  saveVectorColor,
  saveVectorOpacity,
  setVectorLayerVisibility,
  storeShapefileSources,
  defaultVectorColor,
  type FlatVectorPart,
  type ParsedShapefileSet,
  type StoredShapefileParts,
  type VectorGeometryType,
  type VectorLayer,
} from '../../layers';
import { deletionQuestion } from '../dialogs/deletionQuestion';
import type { TerrainRecordHost } from '../dialogs/terrainDeletion';
import type { Confirm } from '../dialogs/useConfirmation';
import type { Flush } from '../dialogs/useEcrituresEnAttente';
import { createOpacityWriter } from './opacityWriter';

export const NO_TERRAIN_FOR_SHAPEFILE = 'Import a terrain first. The shapefile is draped on it.';

export interface VectorSceneInput {
  id: string;
  geometryType: VectorGeometryType;
  parts: FlatVectorPart[];
  color: string;
  opacity: number;
  visible: boolean;
}

/** What the shapefiles need of the scene. */
export interface VectorScene {
  setVectorLayer(input: VectorSceneInput, terrainLayerId: string): void;
  setVectorLayerVisible(vectorId: string, visible: boolean): void;
  setVectorLayerOpacity(vectorId: string, opacity: number): void;
  setVectorLayerColor(vectorId: string, colour: string): void;
  removeVectorLayer(vectorId: string): void;
  projectLonLatToSceneXZ(terrainLayerId: string, lon: number, lat: number): [number, number] | null;
}

interface VectorInputs {
  projectId: string;
  scene: VectorScene | null;
  /** The terrains loaded in the scene with their height lookups; the first one receives new shapefiles. */
  terrains: readonly { id: string; heightAt(x: number, z: number): number | null }[];
  terrainsShown: boolean;
  familyShown: boolean;
  vectorLayers: readonly VectorLayer[];
  setVectorLayers(update: VectorLayer[] | ((layers: VectorLayer[]) => VectorLayer[])): void;
  compter?: <T>(promise: Promise<T>) => Promise<T>;
  afficher?: (texte: string) => void;
  confirm?: Confirm;
  inscrireEcritures?: (flush: Flush) => () => void;
  inscrireHote?: (host: TerrainRecordHost) => () => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The project's shapefiles: drawn once on their terrain, imported, edited and removed. */
export function useVectorLayers(inputs: VectorInputs) {
  const { projectId, scene, terrains, terrainsShown, familyShown, vectorLayers, setVectorLayers } = inputs;

  const loadVectorLayers = useCallback(
    () => listVectorLayers(projectId).then(setVectorLayers, (error: unknown) => console.error("Couldn't load the shapefiles", error)),
    [projectId, setVectorLayers],
  );

  const live = useRef({ vectorLayers, familyShown, scene, terrains, inputs });
  live.current = { vectorLayers, familyShown, scene, terrains, inputs };

  const drawn = useRef<{ scene: VectorScene | null; ids: Set<string> }>({ scene: null, ids: new Set() });

  /** Flattened on its terrain and handed to the scene; false while that terrain is not loaded. */
  const draw = useCallback((layer: VectorLayer, now: VectorScene): boolean => {
    const terrain = live.current.terrains.find((t) => t.id === layer.sourceLayerId);
    if (!terrain) return false;
    const parts = flattenVectorFeatures(
      layer.features,
      layer.geometryType,
      (lon, lat) => now.projectLonLatToSceneXZ(layer.sourceLayerId, lon, lat),
      (x, z) => terrain.heightAt(x, z),
    );
    now.setVectorLayer(
      { id: layer.id, geometryType: layer.geometryType, parts, color: layer.color, opacity: layer.opacity, visible: layer.visible && live.current.familyShown },
      layer.sourceLayerId,
    );
    drawn.current.ids.add(layer.id);
    return true;
  }, []);

  useEffect(() => {
    if (!scene || !terrainsShown) return;
    if (drawn.current.scene !== scene) drawn.current = { scene, ids: new Set() };
    for (const layer of vectorLayers) {
      if (drawn.current.ids.has(layer.id) || layer.features.length === 0) continue;
      draw(layer, scene);
    }
  }, [scene, terrainsShown, terrains, vectorLayers, draw]);

  const familyBefore = useRef(familyShown);
  useEffect(() => {
    if (!scene || familyBefore.current === familyShown) return;
    familyBefore.current = familyShown;
    for (const layer of live.current.vectorLayers) {
      if (drawn.current.ids.has(layer.id)) scene.setVectorLayerVisible(layer.id, layer.visible && familyShown);
    }
  }, [scene, familyShown]);

  const undraw = useCallback((id: string) => {
    if (drawn.current.ids.delete(id)) live.current.scene?.removeVectorLayer(id);
  }, []);

  const reread = useCallback(async () => {
    let stored: VectorLayer[];
    try {
      stored = await listVectorLayers(projectId);
    } catch (error) {
      console.error("Couldn't read the shapefiles again", error);
      return;
    }
    const { scene: now, familyShown: family } = live.current;
    const byId = new Map(stored.map((layer) => [layer.id, layer]));
    for (const layer of live.current.vectorLayers) {
      const kept = byId.get(layer.id);
      if (!kept) undraw(layer.id);
      else if (now && drawn.current.ids.has(layer.id)) {
        now.setVectorLayerVisible(kept.id, kept.visible && family);
        now.setVectorLayerOpacity(kept.id, kept.opacity);
        now.setVectorLayerColor(kept.id, kept.color);
      }
    }
    setVectorLayers(stored);
  }, [projectId, setVectorLayers, undraw]);

  const notify = useCallback((texte: string) => live.current.inputs.afficher?.(texte), []);

  const writer = useMemo(
    () =>
      createOpacityWriter(saveVectorOpacity, (error, first) => {
        console.error("Couldn't save the shapefile's opacity", error);
        if (first) notify(`Couldn't save · ${messageOf(error)}`);
        void reread();
      }),
    [notify, reread],
  );
  useEffect(() => () => writer.dispose(), [writer]);
  const inscrireEcritures = inputs.inscrireEcritures;
  useEffect(() => inscrireEcritures?.(writer.flush), [inscrireEcritures, writer]);

  const patch = useCallback(
    (id: string, change: Partial<VectorLayer>) => setVectorLayers((list) => list.map((l) => (l.id === id ? { ...l, ...change } : l))),
    [setVectorLayers],
  );

  const importOne = useCallback(
    async (baseName: string, parsed: ParsedShapefileSet, sources: StoredShapefileParts): Promise<VectorLayer> => {
      const terrain = live.current.terrains[0];
      if (!terrain) throw new Error(NO_TERRAIN_FOR_SHAPEFILE);
      const id = crypto.randomUUID();
      let layer: VectorLayer;
      try {
        const { projectPath } = await storeShapefileSources(projectId, id, sources);
        layer = await createVectorLayer({
          id,
          projectId,
          sourceLayerId: terrain.id,
          name: baseName,
          originalFilename: `${baseName}.shp`,
          geometryType: parsed.geometryType,
          projectPath,
          sourceCrs: parsed.sourceCrs,
          bounds: parsed.bounds,
          features: parsed.features,
          color: defaultVectorColor,
        });
      } catch (error) {
        // Without its row the folder could never be reached again.
        await deleteShapefileFiles(projectId, id).catch(() => undefined);
        throw error;
      }
      setVectorLayers((list) => [...list, layer]);
      const now = live.current.scene;
      if (now && drawn.current.scene === now) draw(layer, now);
      return layer;
    },
    [projectId, setVectorLayers, draw],
  );

  const importer = useCallback(
    (baseName: string, parsed: ParsedShapefileSet, sources: StoredShapefileParts) => {
      const counting = live.current.inputs.compter;
      const running = importOne(baseName, parsed, sources);
      return counting ? counting(running) : running;
    },
    [importOne],
  );

  const changeVisibility = useCallback(
    (id: string, visible: boolean) => {
      if (!live.current.vectorLayers.some((l) => l.id === id)) return;
      patch(id, { visible });
      if (drawn.current.ids.has(id)) live.current.scene?.setVectorLayerVisible(id, visible && live.current.familyShown);
      setVectorLayerVisibility(id, visible).catch((error: unknown) => {
        notify(`Couldn't save · ${messageOf(error)}`);
        void reread();
      });
    },
    [patch, notify, reread],
  );

  const changeColor = useCallback(
    (id: string, color: string) => {
      if (!live.current.vectorLayers.some((l) => l.id === id)) return;
      patch(id, { color });
      if (drawn.current.ids.has(id)) live.current.scene?.setVectorLayerColor(id, color);
      saveVectorColor(id, color).catch((error: unknown) => {
        notify(`Couldn't save · ${messageOf(error)}`);
        void reread();
      });
    },
    [patch, notify, reread],
  );

  const changeOpacity = useCallback(
    (id: string, opacity: number) => {
      if (!live.current.vectorLayers.some((l) => l.id === id)) return;
      patch(id, { opacity });
      if (drawn.current.ids.has(id)) live.current.scene?.setVectorLayerOpacity(id, opacity);
      writer.schedule(id, opacity);
    },
    [patch, writer],
  );

  const rename = useCallback(
    (id: string, name: string) => {
      const trimmed = name.trim();
      const layer = live.current.vectorLayers.find((l) => l.id === id);
      if (!layer || trimmed === '' || trimmed === layer.name) return;
      renameVectorLayer(id, trimmed).then(
        () => patch(id, { name: trimmed }),
        (error: unknown) => notify(`Couldn't rename · ${messageOf(error)}`),
      );
    },
    [patch, notify],
  );

  const deleteNow = useCallback(
    async (id: string): Promise<boolean> => {
      writer.cancel(id);
      try {
        await deleteVectorLayer(projectId, id);
      } catch (error) {
        notify(`Couldn't delete · ${messageOf(error)}`);
        await reread();
        return false;
      }
      undraw(id);
      setVectorLayers((list) => list.filter((l) => l.id !== id));
      return true;
    },
    [projectId, writer, notify, reread, undraw, setVectorLayers],
  );

  const askDelete = useCallback(
    (id: string) => {
      const layer = live.current.vectorLayers.find((l) => l.id === id);
      const q = deletionQuestion('shapefile', layer?.name);
      live.current.inputs.confirm?.(q.titre, q.message, q.libelle, () => void deleteNow(id));
    },
    [deleteNow],
  );

  // Their rows go in the terrain's own transaction; here the files, the drawings and the list follow.
  const inscrireHote = inputs.inscrireHote;
  useEffect(() => {
    if (!inscrireHote) return undefined;
    return inscrireHote({
      etape: 'drape',
      compter: (terrainId) => ({ shapefiles: live.current.vectorLayers.filter((l) => l.sourceLayerId === terrainId).length }),
      surTerrainSupprime: async (terrainId) => {
        const gone = live.current.vectorLayers.filter((l) => l.sourceLayerId === terrainId);
        for (const layer of gone) {
          writer.cancel(layer.id);
          await deleteShapefileFiles(projectId, layer.id).catch((error: unknown) =>
            console.error(`Couldn't remove the files of shapefile "${layer.name}"`, error),
          );
          undraw(layer.id);
        }
        const ids = new Set(gone.map((l) => l.id));
        setVectorLayers((list) => list.filter((l) => !ids.has(l.id)));
      },
    });
  }, [inscrireHote, projectId, writer, undraw, setVectorLayers]);

  return useMemo(
    () => ({ loadVectorLayers, importer, changeVisibility, changeColor, changeOpacity, rename, deleteNow, askDelete, reread }),
    [loadVectorLayers, importer, changeVisibility, changeColor, changeOpacity, rename, deleteNow, askDelete, reread],
  );
}
