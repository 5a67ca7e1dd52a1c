import { useCallback, useEffect, useRef } from 'react';
import {
  createImageryCodec,
  listImageryLayers,
  readImagerySource,
  readImageryPreview,
  type ImageryCodec,
  type ImageryLayer,
  type ImageryTextureInput,
} from '../../layers';

/** Marked each time a stored layer reaches the scene (benches wait for it). */
export const IMAGERY_DRAWN_MARK = 'imagery-layer-drawn';

/** What the imagery needs of the scene. */
export interface ImageryScene {
  setImageryLayer(input: ImageryTextureInput, terrainLayerId: string): void;
  setImageryLayerVisible(imageryId: string, terrainLayerId: string, visible: boolean): void;
}

interface ImageryInputs {
  projectId: string;
  scene: ImageryScene | null;
  /** The terrains loaded in the scene. */
  terrains: readonly { id: string }[];
  /** Drawing waits until the opening's terrains are on screen. */
  terrainsShown: boolean;
  familyShown: boolean;
  /** The viewer's list, which the family counts also read. */
  imageryLayers: readonly ImageryLayer[];
  setImageryLayers(layers: ImageryLayer[]): void;
}

/** The picture of a stored layer: its preview when it has one, else its source decoded again. */
export async function loadImageryPicture(layer: ImageryLayer, codec: ImageryCodec) {
  const preview = await readImageryPreview(layer.projectId, layer.id);
  if (preview) return codec.decodeImageryPreview(preview);
  const source = await readImagerySource(layer.projectPath, layer.projectId);
  return codec.readGeoTiffImagery(source, layer.originalFilename);
}

/** The project's imagery layers, each drawn once on its terrain when that terrain is in the scene. */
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

  const loadImageryLayers = useCallback(
    () =>
      listImageryLayers(projectId).then(setImageryLayers, (error: unknown) => console.error("Couldn't load the imagery layers", error)),
    [projectId, setImageryLayers],
  );

  // Read when the push runs, so a layer changed while it was decoding is drawn as it now stands.
  const live = useRef({ imageryLayers, familyShown, scene });
  live.current = { imageryLayers, familyShown, scene };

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
          if (now.scene !== scene || !current) return;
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

  // The family hides or shows every drawn layer without touching its own flag.
  const familyBefore = useRef(familyShown);
  useEffect(() => {
    if (!scene || familyBefore.current === familyShown) return;
    familyBefore.current = familyShown;
    for (const layer of live.current.imageryLayers) {
      if (drawn.current.has(layer.id)) scene.setImageryLayerVisible(layer.id, layer.sourceLayerId, layer.visible && familyShown);
    }
  }, [scene, familyShown]);

  return { loadImageryLayers, imageryCodec: codec };
}
