import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { listModelAssets, listModelInstances, readModelFile, type ModelAsset, type ModelFormat, type ModelInstance } from '../../layers';
import type { TerrainRecordHost } from '../dialogs/terrainDeletion';

/** Marked each time a stored model reaches the scene (benches wait for it). */
export const MODEL_DRAWN_MARK = 'model-instance-drawn';
/** Marked once per asset parsed into the scene's cache, with the asset id. */
export const MODEL_PARSED_MARK = 'model-asset-parsed';

/** What the placed models need of the scene. */
export interface ModelScene {
  ensureModelAssetLoaded(assetId: string, format: ModelFormat, bytes: Uint8Array): Promise<void>;
  upsertModelInstance(instance: ModelInstance, layerId: string): void;
  removeModelInstance(instanceId: string): void;
  setModelLayerVisible(visible: boolean): void;
}

interface ModelTerrain {
  id: string;
  style: { verticalExaggeration: number };
}

interface ModelInputs {
  projectId: string;
  scene: ModelScene | null;
  terrains: readonly ModelTerrain[];
  /** Drawing waits until the opening's terrains are on screen. */
  terrainsShown: boolean;
  familyShown: boolean;
  /** Each time an instance reaches the scene, so its selection and handles can take hold of it. */
  onDrawn?: (instanceId: string) => void;
}

/** Reads the stored file and parses it in the scene's cache, once per scene however many use it. */
export function assetLoader(scene: ModelScene, read: typeof readModelFile = readModelFile) {
  const loads = new Map<string, Promise<void>>();
  return (asset: ModelAsset): Promise<void> => {
    let load = loads.get(asset.id);
    if (!load) {
      load = read(asset.projectPath, asset.projectId)
        .then((bytes) => scene.ensureModelAssetLoaded(asset.id, asset.format, bytes))
        .then(() => void performance.mark(MODEL_PARSED_MARK, { detail: asset.id }));
      loads.set(asset.id, load);
    }
    return load;
  };
}

/** The project's models: listed at opening, drawn on their terrain once it shows, taken off it when it goes. */
export function useModelLayers(inputs: ModelInputs) {
  const { projectId, scene, terrains, terrainsShown, familyShown } = inputs;
  const [modelAssets, setModelAssets] = useState<readonly ModelAsset[]>([]);
  const [modelInstances, setModelInstances] = useState<readonly ModelInstance[]>([]);

  const loadModels = useCallback(async () => {
    try {
      const assets = await listModelAssets(projectId);
      setModelAssets(assets);
      setModelInstances(await listModelInstances(projectId));
    } catch (error) {
      console.error("Couldn't load the 3D models", error);
    }
  }, [projectId]);

  // One loader per scene: a file is read and parsed once for every instance and vehicle.
  const loaders = useRef(new WeakMap<ModelScene, (asset: ModelAsset) => Promise<void>>());
  const loadAssetOnce = useCallback(
    (asset: ModelAsset): Promise<void> => {
      if (!scene) return Promise.reject(new Error('The scene is not ready.'));
      let load = loaders.current.get(scene);
      if (!load) loaders.current.set(scene, (load = assetLoader(scene)));
      return load(asset);
    },
    [scene],
  );

  const live = useRef({ modelInstances, scene, onDrawn: inputs.onDrawn });
  live.current = { modelInstances, scene, onDrawn: inputs.onDrawn };

  // What each instance was last drawn with: its record and its terrain's exaggeration.
  const pushed = useRef<{ scene: ModelScene | null; drawn: Map<string, { instance: ModelInstance; exaggeration: number }> }>({ scene: null, drawn: new Map() });
  const failedAssets = useRef(new Set<string>());
  useEffect(() => {
    if (!scene || !terrainsShown) return;
    if (pushed.current.scene !== scene) pushed.current = { scene, drawn: new Map() };
    const drawn = pushed.current.drawn;
    const exaggerations = new Map(terrains.map((t) => [t.id, t.style.verticalExaggeration]));
    const assets = new Map(modelAssets.map((a) => [a.id, a]));
    const listed = new Set(modelInstances.map((i) => i.id));
    for (const [id] of drawn) {
      const instance = modelInstances.find((i) => i.id === id);
      if (!listed.has(id) || !instance?.sourceLayerId || !exaggerations.has(instance.sourceLayerId)) {
        drawn.delete(id);
        scene.removeModelInstance(id);
      }
    }
    for (const instance of modelInstances) {
      const layerId = instance.sourceLayerId;
      const asset = assets.get(instance.modelAssetId);
      if (layerId === null || !asset || !exaggerations.has(layerId)) continue;
      const exaggeration = exaggerations.get(layerId)!;
      const before = drawn.get(instance.id);
      if (before && before.instance === instance && before.exaggeration === exaggeration) continue;
      drawn.set(instance.id, { instance, exaggeration });
      loadAssetOnce(asset).then(
        () => {
          const now = drawn.get(instance.id);
          if (pushed.current.scene !== scene || now?.instance !== instance) return;
          scene.upsertModelInstance(instance, layerId);
          live.current.onDrawn?.(instance.id);
          performance.mark(MODEL_DRAWN_MARK, { detail: instance.id });
        },
        (error: unknown) => {
          if (failedAssets.current.has(asset.id)) return;
          failedAssets.current.add(asset.id);
          console.error(`Failed to load model asset "${asset.name}":`, error);
        },
      );
    }
  }, [scene, terrainsShown, terrains, modelAssets, modelInstances, loadAssetOnce]);

  useEffect(() => {
    scene?.setModelLayerVisible(familyShown);
  }, [scene, familyShown]);

  // The rows stay with their terrain cleared (the repository does that); the drawings go.
  const terrainHost = useMemo<TerrainRecordHost>(
    () => ({
      etape: 'place',
      surTerrainSupprime: (terrainId) => {
        for (const instance of live.current.modelInstances) {
          if (instance.sourceLayerId !== terrainId) continue;
          pushed.current.drawn.delete(instance.id);
          live.current.scene?.removeModelInstance(instance.id);
        }
        setModelInstances((list) => list.map((i) => (i.sourceLayerId === terrainId ? { ...i, sourceLayerId: null } : i)));
      },
    }),
    [],
  );

  return useMemo(
    () => ({ modelAssets, modelInstances, loadModels, loadAssetOnce, terrainHost, setModelAssets, setModelInstances }),
    [modelAssets, modelInstances, loadModels, loadAssetOnce, terrainHost],
  );
}
