import { useCallback, useEffect, useMemo, useRef } from 'react';
import {
  createImageryCodec,
  createImageryLayer,
  deleteImageryFiles,
  deleteImageryLayer,
  guessImageryKind,
  listImageryLayers,
  readImagerySource,
  readImageryPreview,
  renameImageryLayer,
  saveImageryOpacity,
  setImageryLayerVisibility,
  storeImageryPreview,
  storeImagerySource,
  type DecodedImagery,
  type ImageryCodec,
  type ImageryLayer,
  type ImageryTextureInput,
  type ReadImagery,
} from '../../layers';
import { deletionQuestion } from '../dialogs/deletionQuestion';
import type { TerrainRecordHost } from '../dialogs/terrainDeletion';
import type { Confirm } from '../dialogs/useConfirmation';
import type { Flush } from '../dialogs/useEcrituresEnAttente';
import { messageOf, useStoredLayers } from './useStoredLayers';

/** Marked each time a stored layer reaches the scene (benches wait for it). */
export const IMAGERY_DRAWN_MARK = 'imagery-layer-drawn';

export const NO_TERRAIN_FOR_IMAGERY = 'Import a terrain first. The imagery is draped on it.';

/** What the imagery needs of the scene. */
export interface ImageryScene {
  setImageryLayer(input: ImageryTextureInput, terrainLayerId: string): void;
  setImageryLayerVisible(imageryId: string, terrainLayerId: string, visible: boolean): void;
  setImageryLayerOpacity(imageryId: string, terrainLayerId: string, opacity: number): void;
  removeImageryLayer(imageryId: string, terrainLayerId: string): void;
}

interface ImageryInputs {
  projectId: string;
  scene: ImageryScene | null;
  /** The terrains loaded in the scene; the first one receives new imagery. */
  terrains: readonly { id: string }[];
  /** Drawing waits until the opening's terrains are on screen. */
  terrainsShown: boolean;
  familyShown: boolean;
  /** The viewer's list, which the family counts also read. */
  imageryLayers: readonly ImageryLayer[];
  setImageryLayers(update: ImageryLayer[] | ((layers: ImageryLayer[]) => ImageryLayer[])): void;
  /** Counts an import for the leave guard. */
  compter?: <T>(promise: Promise<T>) => Promise<T>;
  afficher?: (texte: string) => void;
  confirm?: Confirm;
  inscrireEcritures?: (flush: Flush) => () => void;
  inscrireHote?: (host: TerrainRecordHost) => () => void;
}

const withoutExtension = (fileName: string) => fileName.replace(/(.)\.[^.]*$/, '$1');

/** The picture of a stored layer: its preview when it has one, else its source decoded again. */
export async function loadImageryPicture(layer: ImageryLayer, codec: ImageryCodec) {
  const preview = await readImageryPreview(layer.projectId, layer.id);
  if (preview) return codec.decodeImageryPreview(preview);
  const source = await readImagerySource(layer.projectPath, layer.projectId);
  return codec.readGeoTiffImagery(source, layer.originalFilename);
}

/** The project's imagery layers: drawn once on their terrain, imported, edited and removed. */
export function useImageryLayers(inputs: ImageryInputs) {
  const { projectId, scene, terrains, terrainsShown, familyShown, imageryLayers, setImageryLayers } = inputs;

  // One worker per window, made on first use and ended with the viewer.
  const codecRef = useRef<ImageryCodec | null>(null);
  useEffect(
    () => () => {
      codecRef.current?.dispose();
      codecRef.current = null;
    },
    [],
  );
  const codec = useCallback(() => (codecRef.current ??= createImageryCodec()), []);

  // Read when a push or a handler runs, so it sees the layers as they now stand.
  const live = useRef({ imageryLayers, familyShown, scene, terrains, inputs });
  live.current = { imageryLayers, familyShown, scene, terrains, inputs };

  const pushed = useRef<{ scene: ImageryScene | null; ids: Set<string> }>({ scene: null, ids: new Set() });
  // Layers that reached the scene, whose visibility the family switch now drives.
  const drawn = useRef(new Set<string>());
  useEffect(() => {
    if (!scene || !terrainsShown) return;
    if (pushed.current.scene !== scene) {
      pushed.current = { scene, ids: new Set() };
      drawn.current = new Set();
    }
    const loaded = new Set(terrains.map((t) => t.id));
    for (const layer of imageryLayers) {
      if (pushed.current.ids.has(layer.id) || !loaded.has(layer.sourceLayerId)) continue;
      pushed.current.ids.add(layer.id);
      loadImageryPicture(layer, codec())
        .then((picture) => {
          const now = live.current;
          const current = now.imageryLayers.find((l) => l.id === layer.id);
          if (now.scene !== scene || !current || !pushed.current.ids.has(layer.id)) return;
          scene.setImageryLayer(
            {
              id: current.id,
              width: picture.width,
              height: picture.height,
              rgba: picture.rgba,
              bounds: current.bounds,
              opacity: current.opacity,
              visible: current.visible && now.familyShown,
            },
            current.sourceLayerId,
          );
          drawn.current.add(current.id);
          performance.mark(IMAGERY_DRAWN_MARK);
        })
        .catch((error: unknown) => console.error(`Failed to load imagery layer "${layer.name}":`, error));
    }
  }, [scene, terrainsShown, terrains, imageryLayers, codec]);

  /** Out of the scene and forgotten as drawn. */
  const undraw = useCallback((layer: Pick<ImageryLayer, 'id' | 'sourceLayerId'>) => {
    pushed.current.ids.delete(layer.id);
    if (drawn.current.delete(layer.id)) live.current.scene?.removeImageryLayer(layer.id, layer.sourceLayerId);
  }, []);

  const stored = useStoredLayers<ImageryLayer>({
    projectId,
    scene,
    familyShown,
    layers: imageryLayers,
    setLayers: setImageryLayers,
    list: listImageryLayers,
    saveOpacity: saveImageryOpacity,
    family: { plural: 'imagery layers', owner: 'imagery' },
    isDrawn: (id) => drawn.current.has(id),
    undraw,
    show: (layer, visible) => live.current.scene?.setImageryLayerVisible(layer.id, layer.sourceLayerId, visible),
    restyle: (layer) => live.current.scene?.setImageryLayerOpacity(layer.id, layer.sourceLayerId, layer.opacity),
    compter: inputs.compter,
    afficher: inputs.afficher,
    inscrireEcritures: inputs.inscrireEcritures,
  });
  const { load: loadImageryLayers, reread, notify, failed, writer, patch, counted, renameWith } = stored;

  const importOne = useCallback(
    async (file: File, imagery: DecodedImagery, bytes: Uint8Array): Promise<ImageryLayer> => {
      const terrain = live.current.terrains[0];
      if (!terrain) throw new Error(NO_TERRAIN_FOR_IMAGERY);
      const id = crypto.randomUUID();
      const name = withoutExtension(file.name);
      let layer: ImageryLayer;
      try {
        const { projectPath } = await storeImagerySource(projectId, id, bytes);
        try {
          await storeImageryPreview(projectId, id, await codec().encodeImageryPreview(imagery));
        } catch (error) {
          console.error(`Failed to generate WebP preview for imagery layer "${name}" -- will re-decode source.tif on reload:`, error);
        }
        layer = await createImageryLayer({
          id,
          projectId,
          sourceLayerId: terrain.id,
          name,
          originalFilename: file.name,
          kind: guessImageryKind(file.name),
          projectPath,
          bounds: imagery.bounds,
        });
      } catch (error) {
        // Without its row the folder could never be reached again.
        await deleteImageryFiles(projectId, id).catch(() => undefined);
        throw error;
      }
      const now = live.current;
      if (now.scene && pushed.current.scene === now.scene) {
        pushed.current.ids.add(layer.id);
        const { width, height, rgba } = imagery;
        now.scene.setImageryLayer(
          { id, width, height, rgba, bounds: layer.bounds, opacity: layer.opacity, visible: layer.visible && now.familyShown },
          layer.sourceLayerId,
        );
        drawn.current.add(id);
        performance.mark(IMAGERY_DRAWN_MARK);
      }
      setImageryLayers((list) => [...list, layer]);
      return layer;
    },
    [projectId, codec, setImageryLayers],
  );

  const importer = useCallback(
    (file: File, imagery: DecodedImagery, bytes: Uint8Array) => counted(importOne(file, imagery, bytes)),
    [counted, importOne],
  );

  /** The dialog's reader: the file's bytes, decoded in the window's worker. */
  const lire = useCallback(
    async (file: File): Promise<ReadImagery> => {
      const bytes = new Uint8Array(await file.arrayBuffer());
      return { imagery: await codec().readGeoTiffImagery(bytes, file.name), bytes };
    },
    [codec],
  );

  const changeVisibility = useCallback(
    (id: string, visible: boolean) => {
      const layer = live.current.imageryLayers.find((l) => l.id === id);
      if (!layer) return;
      patch(id, { visible });
      if (drawn.current.has(id)) live.current.scene?.setImageryLayerVisible(id, layer.sourceLayerId, visible && live.current.familyShown);
      setImageryLayerVisibility(id, visible).catch(failed);
    },
    [patch, failed],
  );

  const changeOpacity = useCallback(
    (id: string, opacity: number) => {
      const layer = live.current.imageryLayers.find((l) => l.id === id);
      if (!layer) return;
      patch(id, { opacity });
      if (drawn.current.has(id)) live.current.scene?.setImageryLayerOpacity(id, layer.sourceLayerId, opacity);
      writer.schedule(id, opacity);
    },
    [patch, writer],
  );

  const rename = useMemo(() => renameWith(renameImageryLayer), [renameWith]);

  /** Resolves whether it was deleted; a failure says why and the list reads the store again. */
  const deleteNow = useCallback(
    async (id: string): Promise<boolean> => {
      const layer = live.current.imageryLayers.find((l) => l.id === id);
      writer.cancel(id);
      try {
        await deleteImageryLayer(projectId, id);
      } catch (error) {
        notify(`Couldn't delete · ${messageOf(error)}`);
        await reread();
        return false;
      }
      if (layer) undraw(layer);
      setImageryLayers((list) => list.filter((l) => l.id !== id));
      return true;
    },
    [projectId, writer, notify, reread, undraw, setImageryLayers],
  );

  const askDelete = useCallback(
    (id: string) => {
      const layer = live.current.imageryLayers.find((l) => l.id === id);
      const q = deletionQuestion('imagery', layer?.name);
      live.current.inputs.confirm?.(q.titre, q.message, q.libelle, () => void deleteNow(id));
    },
    [deleteNow],
  );

  // Their rows go in the terrain's own transaction; here the files, the drawing and the list follow.
  const inscrireHote = inputs.inscrireHote;
  useEffect(() => {
    if (!inscrireHote) return undefined;
    return inscrireHote({
      etape: 'drape',
      compter: (terrainId) => ({ images: live.current.imageryLayers.filter((l) => l.sourceLayerId === terrainId).length }),
      surTerrainSupprime: async (terrainId) => {
        const gone = live.current.imageryLayers.filter((l) => l.sourceLayerId === terrainId);
        for (const layer of gone) {
          writer.cancel(layer.id);
          undraw(layer);
          await deleteImageryFiles(projectId, layer.id).catch((error: unknown) =>
            console.error(`Couldn't remove the files of imagery layer "${layer.name}"`, error),
          );
        }
        const ids = new Set(gone.map((l) => l.id));
        setImageryLayers((list) => list.filter((l) => !ids.has(l.id)));
      },
    });
  }, [inscrireHote, projectId, writer, undraw, setImageryLayers]);

  // One object while its handlers stay, so the lists built from it are not rebuilt each render.
  return useMemo(
    () => ({ loadImageryLayers, imageryCodec: codec, importer, lire, changeVisibility, changeOpacity, rename, deleteNow, askDelete, reread }),
    [loadImageryLayers, codec, importer, lire, changeVisibility, changeOpacity, rename, deleteNow, askDelete, reread],
  );
}
