import { useCallback, useEffect, useMemo, useRef } from 'react';
import { newId } from '../../data';
import { createEnuProjector } from '../../geo';
import {
  createModelAsset,
  createModelInstance,
  deleteModelFiles,
  deleteModelInstance,
  duplicateModelInstance,
  listModelInstances,
  placementAfterMove,
  saveModelInstance,
  seabedAt,
  seabedOfInstance,
  storeModelFile,
  type LoadedModel,
  type ModelAsset,
  type ModelFile,
  type ModelInstance,
  type ModelOrientation,
  type SeabedTerrain,
} from '../../layers';
import { setPoiAbsoluteDepth, setPoiOffset, setPoiOnTerrain } from '../../pois';
import type { SceneManager } from '../../scene';
import { deletionQuestion } from '../dialogs/deletionQuestion';
import type { Confirm } from '../dialogs/useConfirmation';
import type { ViewerSelectionApi } from '../selection/useViewerSelection';
import type { ToolActions } from '../tools/useToolState';
import type { ToolState } from '../tools/toolState';

/** What placing and editing models needs of the scene. */
export type ModelToolScene = Pick<
  SceneManager,
  | 'getCameraFocusPoint'
  | 'setOnTerrainClickForModel'
  | 'setOnModelMarkerClick'
  | 'setOnModelBackgroundClick'
  | 'setOnModelTransformCommitted'
  | 'setSelectedModel'
  | 'setModelTransformMode'
>;

type TerrainHit = Parameters<NonNullable<Parameters<SceneManager['setOnTerrainClickForModel']>[0]>>[0];
type TransformCommit = Parameters<NonNullable<Parameters<SceneManager['setOnModelTransformCommitted']>[0]>>[1];

export interface ModelEditInputs {
  projectId: string;
  scene: ModelToolScene | null;
  /** The loaded terrains; the first one takes a model imported while the camera looks at it. */
  terrains: readonly SeabedTerrain[];
  modelInstances: readonly ModelInstance[];
  setModelAssets(update: (list: readonly ModelAsset[]) => readonly ModelAsset[]): void;
  setModelInstances(update: readonly ModelInstance[] | ((list: readonly ModelInstance[]) => readonly ModelInstance[])): void;
  tools: ToolState;
  actions: Pick<ToolActions, 'armModel' | 'chooseHandles' | 'cancelAll'>;
  sel: Pick<ViewerSelectionApi, 'choisir' | 'select' | 'ouvrir'>;
  selectedModelId: string | null;
  compter<T>(promise: Promise<T>): Promise<T>;
  afficher(texte: string): void;
  confirm: Confirm;
  /** The wizard closes and the file dropped for it is forgotten. */
  closeImport(): void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
const sentence = (text: string) => (/[.!?]$/.test(text) ? text : `${text}.`);
const withoutExtension = (fileName: string) => fileName.replace(/(.)\.[^.]*$/, '$1');
const now = () => new Date().toISOString();

/** The seabed under a click: the surrounding seabed's own height, else the clicked terrain's. */
export function seabedOfHit(hit: TerrainHit, terrains: readonly SeabedTerrain[]): number | null {
  if (hit.source === 'gebco') return Number.isFinite(hit.hitElevation) ? hit.hitElevation : null;
  return seabedAt(
    terrains.find((t) => t.id === hit.layerId),
    hit.lon,
    hit.lat,
  );
}

/** Importing, placing and editing the project's models, each change saved at once. */
export function useModelEdits(inputs: ModelEditInputs) {
  const { scene, selectedModelId } = inputs;
  const live = useRef(inputs);
  live.current = inputs;

  // After a failed write the list, and so the scene, take what the project holds.
  const reread = useCallback(async () => {
    try {
      const stored = await listModelInstances(live.current.projectId);
      live.current.setModelInstances(stored);
    } catch (error) {
      console.error("Couldn't read the 3D models again", error);
    }
  }, []);

  /** A new placement in the list, selected (so with the move handles) and the panel open. */
  const placed = useCallback((instance: ModelInstance) => {
    const { setModelInstances, sel } = live.current;
    setModelInstances((list) => [...list, instance]);
    sel.choisir({ type: 'model', id: instance.id });
  }, []);

  const save = useCallback(
    (instance: ModelInstance, failure = "Couldn't save") => {
      const stamped = { ...instance, updatedAt: now() };
      live.current.setModelInstances((list) => list.map((i) => (i.id === stamped.id ? stamped : i)));
      saveModelInstance(stamped).catch((error: unknown) => {
        live.current.afficher(`${failure} · ${messageOf(error)}`);
        void reread();
      });
    },
    [reread],
  );

  const edit = useCallback(
    (id: string, change: (instance: ModelInstance) => ModelInstance | null, failure?: string) => {
      const instance = live.current.modelInstances.find((i) => i.id === id);
      const next = instance ? change(instance) : null;
      if (next) save(next, failure);
    },
    [save],
  );

  const importer = useCallback(
    (file: ModelFile, model: LoadedModel) => {
      const run = async () => {
        const { projectId } = live.current;
        const id = newId();
        let asset: ModelAsset;
        try {
          const stored = await storeModelFile(projectId, id, file);
          const b = model.bounds;
          asset = await createModelAsset({
            id,
            projectId,
            name: withoutExtension(file.name),
            originalFilename: file.name,
            format: stored.format,
            projectPath: stored.projectPath,
            fileSizeBytes: file.bytes.byteLength,
            bounds: { min: { x: b.min.x, y: b.min.y, z: b.min.z }, max: { x: b.max.x, y: b.max.y, z: b.max.z } },
            triangleCount: model.triangleCount,
          });
        } catch (error) {
          // Without its row the stored file could never be reached again.
          await deleteModelFiles(projectId, id).catch(() => undefined);
          throw error;
        }
        live.current.setModelAssets((list) => [...list, asset]);
        const { terrains, scene: current, actions, sel } = live.current;
        const primary = terrains[0];
        const focus = primary?.origin ? current?.getCameraFocusPoint() : null;
        if (primary?.origin && focus) {
          const g = createEnuProjector(primary.origin).toGeodetic(focus.x, -focus.z, 0);
          const seabed = seabedAt(primary, g.lon, g.lat);
          try {
            placed(
              await createModelInstance({
                projectId,
                modelAssetId: asset.id,
                latitude: g.lat,
                longitude: g.lon,
                elevation: seabed ?? 0,
                terrainElevation: seabed,
                sourceLayerId: primary.id,
              }),
            );
          } catch (error) {
            // The model itself is in the project: importing it again would store it twice, so
            // the import stands and a click on the seabed places it.
            actions.armModel({ id: asset.id, name: asset.name });
            live.current.afficher(`Couldn't place the model · ${sentence(messageOf(error))} Click the seabed to place it.`);
            void reread();
          }
        } else {
          actions.armModel({ id: asset.id, name: asset.name });
        }
        live.current.closeImport();
        sel.ouvrir('models');
      };
      return live.current.compter(run());
    },
    [placed, reread],
  );

  // The scene's clicks and handle releases, read against the tools and lists as they now stand.
  useEffect(() => {
    if (!scene) return undefined;
    scene.setOnTerrainClickForModel((hit) => {
      const { tools, projectId, terrains, actions, afficher } = live.current;
      const asset = tools.modelToPlace;
      if (tools.modelTool !== 'place' || !asset) return;
      const seabed = seabedOfHit(hit, terrains);
      createModelInstance({
        projectId,
        modelAssetId: asset.id,
        latitude: hit.lat,
        longitude: hit.lon,
        elevation: seabed ?? 0,
        terrainElevation: seabed,
        sourceLayerId: hit.layerId,
      }).then(
        (instance) => {
          actions.cancelAll();
          placed(instance);
        },
        (error: unknown) => afficher(`Couldn't place the model · ${messageOf(error)}`),
      );
    });
    scene.setOnModelMarkerClick((id) => {
      live.current.sel.choisir({ type: 'model', id });
      live.current.actions.chooseHandles('translate');
    });
    scene.setOnModelBackgroundClick(() => live.current.sel.select('model', null));
    scene.setOnModelTransformCommitted((id: string, commit: TransformCommit) =>
      edit(id, (instance) => {
        if (commit.kind === 'rotate') return { ...instance, headingDeg: commit.headingDeg, pitchDeg: commit.pitchDeg, rollDeg: commit.rollDeg };
        if (commit.kind === 'scale') return { ...instance, displayScale: commit.displayScale };
        const at = { lat: commit.lat, lon: commit.lon };
        const seabed = seabedOfInstance({ sourceLayerId: instance.sourceLayerId, latitude: at.lat, longitude: at.lon }, live.current.terrains);
        return { ...instance, ...placementAfterMove(instance, at, commit.trueElevation, seabed) };
      }),
    );
    return () => {
      scene.setOnTerrainClickForModel(null);
      scene.setOnModelMarkerClick(null);
      scene.setOnModelBackgroundClick(null);
      scene.setOnModelTransformCommitted(null);
    };
  }, [scene, placed, edit]);

  useEffect(() => {
    scene?.setSelectedModel(selectedModelId);
  }, [scene, selectedModelId]);

  // A model chosen anywhere (the list, the view, a placing) comes with the move handles; they go
  // with it (no tool is armed while they are out).
  const handlesOut = inputs.tools.handles !== null;
  useEffect(() => {
    if (selectedModelId !== null) live.current.actions.chooseHandles('translate');
  }, [selectedModelId]);
  useEffect(() => {
    if (selectedModelId === null && handlesOut) live.current.actions.chooseHandles(null);
  }, [selectedModelId, handlesOut]);

  const seabedOf = (instance: ModelInstance) => seabedOfInstance(instance, live.current.terrains);

  const deleteNow = useCallback(
    async (id: string): Promise<boolean> => {
      try {
        await deleteModelInstance(id);
      } catch (error) {
        live.current.afficher(`Couldn't delete · ${messageOf(error)}`);
        await reread();
        return false;
      }
      live.current.setModelInstances((list) => list.filter((i) => i.id !== id));
      if (live.current.selectedModelId === id) live.current.sel.select('model', null);
      return true;
    },
    [reread],
  );

  const askDelete = useCallback(
    (id: string) => {
      const instance = live.current.modelInstances.find((i) => i.id === id);
      const q = deletionQuestion('model', instance?.name);
      live.current.confirm(q.titre, q.message, q.libelle, () => void deleteNow(id));
    },
    [deleteNow],
  );

  const duplicate = useCallback(
    (id: string) => {
      const instance = live.current.modelInstances.find((i) => i.id === id);
      if (!instance) return;
      duplicateModelInstance(instance).then(placed, (error: unknown) => {
        live.current.afficher(`Couldn't duplicate · ${messageOf(error)}`);
        void reread();
      });
    },
    [placed, reread],
  );

  const actions = useMemo(
    () => ({
      /** The panel's name field: every keystroke kept as typed. */
      renameAsTyped: (id: string, name: string) => edit(id, (i) => (i.name === name ? null : { ...i, name })),
      /** The site list's rename: trimmed, never empty. */
      rename: (id: string, name: string) => {
        const trimmed = name.trim();
        edit(id, (i) => (trimmed === '' || trimmed === i.name ? null : { ...i, name: trimmed }), "Couldn't rename");
      },
      toggle: (id: string, visible: boolean) => edit(id, (i) => (i.visible === visible ? null : { ...i, visible })),
      snap: (id: string) =>
        edit(id, (i) => {
          const seabed = seabedOf(i);
          return seabed === null ? null : setPoiOnTerrain(i, seabed);
        }),
      offset: (id: string, metres: number) =>
        edit(id, (i) => {
          const seabed = seabedOf(i) ?? i.terrainElevation;
          return seabed === null ? null : setPoiOffset(i, metres, seabed);
        }),
      depth: (id: string, metres: number) => edit(id, (i) => setPoiAbsoluteDepth(i, metres)),
      orientation: (id: string, o: ModelOrientation) => edit(id, (i) => ({ ...i, ...o })),
      scale: (id: string, displayScale: number) =>
        edit(id, (i) => (Number.isFinite(displayScale) && displayScale > 0 ? { ...i, displayScale } : null)),
      duplicate,
      askDelete,
      deleteNow,
      importer,
      closeImport: () => live.current.closeImport(),
      /** A drawing made after the selection or the handles were set takes them now. */
      afterDrawn: (id: string) => {
        const { scene: current, selectedModelId: selected, tools, modelInstances } = live.current;
        if (!current || id !== selected) return;
        current.setSelectedModel(id);
        const layer = modelInstances.find((i) => i.id === id)?.sourceLayerId ?? null;
        if (tools.handles !== null) current.setModelTransformMode(tools.handles, id, layer);
      },
    }),
    [edit, duplicate, askDelete, deleteNow, importer],
  );
  return actions;
}
