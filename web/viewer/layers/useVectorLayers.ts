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
import { messageOf, useStoredLayers } from './useStoredLayers';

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

/** The project's shapefiles: drawn once on their terrain, imported, edited and removed. */
export function useVectorLayers(inputs: VectorInputs) {
  const { projectId, scene, terrains, terrainsShown, familyShown, vectorLayers, setVectorLayers } = inputs;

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

  const undraw = useCallback((id: string) => {
    if (drawn.current.ids.delete(id)) live.current.scene?.removeVectorLayer(id);
  }, []);

  const stored = useStoredLayers<VectorLayer>({
    projectId,
    scene,
    familyShown,
    layers: vectorLayers,
    setLayers: setVectorLayers,
    list: listVectorLayers,
    saveOpacity: saveVectorOpacity,
    family: { plural: 'shapefiles', owner: 'shapefile' },
    isDrawn: (id) => drawn.current.ids.has(id),
    undraw: (layer) => undraw(layer.id),
    show: (layer, visible) => live.current.scene?.setVectorLayerVisible(layer.id, visible),
    restyle: (layer) => {
      live.current.scene?.setVectorLayerOpacity(layer.id, layer.opacity);
      live.current.scene?.setVectorLayerColor(layer.id, layer.color);
    },
    compter: inputs.compter,
    afficher: inputs.afficher,
    inscrireEcritures: inputs.inscrireEcritures,
  });
  const { load: loadVectorLayers, reread, notify, failed, writer, patch, counted, renameWith } = stored;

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
    (baseName: string, parsed: ParsedShapefileSet, sources: StoredShapefileParts) => counted(importOne(baseName, parsed, sources)),
    [counted, importOne],
  );

  const changeVisibility = useCallback(
    (id: string, visible: boolean) => {
      if (!live.current.vectorLayers.some((l) => l.id === id)) return;
      patch(id, { visible });
      if (drawn.current.ids.has(id)) live.current.scene?.setVectorLayerVisible(id, visible && live.current.familyShown);
      setVectorLayerVisibility(id, visible).catch(failed);
    },
    [patch, failed],
  );

  const changeColor = useCallback(
    (id: string, color: string) => {
      if (!live.current.vectorLayers.some((l) => l.id === id)) return;
      patch(id, { color });
      if (drawn.current.ids.has(id)) live.current.scene?.setVectorLayerColor(id, color);
      saveVectorColor(id, color).catch(failed);
    },
    [patch, failed],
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

  const rename = useMemo(() => renameWith(renameVectorLayer), [renameWith]);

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
