import { useCallback, useEffect, useMemo, useRef } from 'react';
import type { Flush } from '../dialogs/useEcrituresEnAttente';
import { createOpacityWriter } from './opacityWriter';

/** What every draped layer row holds that the shared handling reads. */
export interface StoredLayer {
  id: string;
  name: string;
  visible: boolean;
  opacity: number;
}

type SetLayers<L> = (update: L[] | ((layers: L[]) => L[])) => void;

export interface StoredLayersInputs<L extends StoredLayer> {
  projectId: string;
  /** Its identity: a new scene takes the family switch afresh. */
  scene: unknown;
  familyShown: boolean;
  layers: readonly L[];
  setLayers: SetLayers<L>;
  list(projectId: string): Promise<L[]>;
  saveOpacity(id: string, opacity: number): Promise<void>;
  /** How the logs name the family: "imagery layers", the opacity's owner "imagery". */
  family: { plural: string; owner: string };
  isDrawn(id: string): boolean;
  /** Out of the scene and forgotten as drawn. */
  undraw(layer: L): void;
  /** A drawn layer's shown flag in the scene. */
  show(layer: L, visible: boolean): void;
  /** A drawn layer takes its stored look (the shown flag is already set). */
  restyle(layer: L): void;
  compter?: <T>(promise: Promise<T>) => Promise<T>;
  afficher?: (texte: string) => void;
  inscrireEcritures?: (flush: Flush) => () => void;
}

export const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The handling imagery and shapefiles share: the list loaded per project, the family switch over
 * the drawn layers, the re-read after a failed write, the opacity writer and the local edits.
 */
export function useStoredLayers<L extends StoredLayer>(inputs: StoredLayersInputs<L>) {
  const { projectId, scene, familyShown, setLayers } = inputs;
  // Read when a handler runs, so it sees the layers and the callbacks as they now stand.
  const live = useRef(inputs);
  live.current = inputs;

  const load = useCallback(
    () =>
      live.current
        .list(projectId)
        .then(setLayers, (error: unknown) => console.error(`Couldn't load the ${live.current.family.plural}`, error)),
    [projectId, setLayers],
  );

  // The family hides or shows every drawn layer without touching its own flag.
  const familyBefore = useRef(familyShown);
  useEffect(() => {
    if (!scene || familyBefore.current === familyShown) return;
    familyBefore.current = familyShown;
    const now = live.current;
    for (const layer of now.layers) if (now.isDrawn(layer.id)) now.show(layer, layer.visible && familyShown);
  }, [scene, familyShown]);

  // After a failed write the list and the scene take what the project holds.
  const reread = useCallback(async () => {
    let stored: L[];
    try {
      stored = await live.current.list(projectId);
    } catch (error) {
      console.error(`Couldn't read the ${live.current.family.plural} again`, error);
      return;
    }
    const now = live.current;
    const byId = new Map(stored.map((layer) => [layer.id, layer]));
    for (const layer of now.layers) {
      const kept = byId.get(layer.id);
      if (!kept) now.undraw(layer);
      else if (now.scene && now.isDrawn(layer.id)) {
        now.show(kept, kept.visible && now.familyShown);
        now.restyle(kept);
      }
    }
    setLayers(stored);
  }, [projectId, setLayers]);

  const notify = useCallback((texte: string) => live.current.afficher?.(texte), []);

  /** A background write that failed: said once, then the store is read again. */
  const failed = useCallback(
    (error: unknown) => {
      notify(`Couldn't save · ${messageOf(error)}`);
      void reread();
    },
    [notify, reread],
  );

  const writer = useMemo(
    () =>
      createOpacityWriter(
        (id, opacity) => live.current.saveOpacity(id, opacity),
        (error, first) => {
          console.error(`Couldn't save the ${live.current.family.owner}'s opacity`, error);
          if (first) notify(`Couldn't save · ${messageOf(error)}`);
          void reread();
        },
      ),
    [notify, reread],
  );
  useEffect(() => () => writer.dispose(), [writer]);
  const inscrireEcritures = inputs.inscrireEcritures;
  useEffect(() => inscrireEcritures?.(writer.flush), [inscrireEcritures, writer]);

  const patch = useCallback(
    (id: string, change: Partial<L>) => setLayers((list) => list.map((l) => (l.id === id ? { ...l, ...change } : l))),
    [setLayers],
  );

  /** Counted for the leave guard when the viewer counts. */
  const counted = useCallback(<T>(running: Promise<T>) => {
    const counting = live.current.compter;
    return counting ? counting(running) : running;
  }, []);

  /** Trimmed, never empty; the list takes the name once it is stored. */
  const renameWith = useCallback(
    (write: (id: string, name: string) => Promise<void>) => (id: string, name: string) => {
      const trimmed = name.trim();
      const layer = live.current.layers.find((l) => l.id === id);
      if (!layer || trimmed === '' || trimmed === layer.name) return;
      write(id, trimmed).then(
        () => patch(id, { name: trimmed } as Partial<L>),
        (error: unknown) => notify(`Couldn't rename · ${messageOf(error)}`),
      );
    },
    [patch, notify],
  );

  return { load, reread, notify, failed, writer, patch, counted, renameWith };
}
