import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { subscribeTheme } from '../../shell';
import {
  createDebouncedWriter,
  createDropTypeKeyTracker,
  deletePoi,
  deletePois,
  listPois,
  nextPoiName,
  savePoi,
  type Poi,
} from '../../pois';
import { deletionQuestion } from '../dialogs/deletionQuestion';
import type { TerrainRecordHost } from '../dialogs/terrainDeletion';
import type { Confirm } from '../dialogs/useConfirmation';
import type { Flush } from '../dialogs/useEcrituresEnAttente';
import { readClustering, storeClustering } from './clustering';
import { PoiMarkerFeed, type PoiMarkerEntry, type TypeColours } from './markerFeed';

export const POINT_WRITE_DELAY_MS = 400;

/** What the points need of the scene. */
export interface PointsScene {
  setPois(entries: readonly PoiMarkerEntry[]): void;
  removePoiMarker(poiId: string): void;
  setSelectedPoi(poiId: string | null): void;
  setPoiLayerVisible(visible: boolean): void;
  setPoiClustering(on: boolean): void;
}

type PoiList = Poi[] | ((list: Poi[]) => Poi[]);

export interface PointsInputs {
  projectId: string;
  scene: PointsScene | null;
  /** The markers wait until the opening's terrains are on screen. */
  terrainsShown: boolean;
  familyShown: boolean;
  /** The viewer's list, which the selection and the family counts also read. */
  pois: readonly Poi[];
  setPois(list: Poi[]): void;
  selectedPoiId: string | null;
  selectPoi(id: string | null): void;
  /** The types' colours, once the point controller holds them. */
  typesById?: TypeColours;
  confirm?: Confirm;
  annoncer?: (texte: string) => void;
  inscrireEcritures?: (flush: Flush) => () => void;
  inscrireHote?: (host: TerrainRecordHost) => () => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** The project window's points: loaded, drawn, edited through a delayed writer, and deleted. */
export function usePoints(inputs: PointsInputs) {
  const { projectId, scene, terrainsShown, familyShown, pois, selectedPoiId, typesById } = inputs;

  // The list as the last change left it, so a write or a delete between renders sees it.
  const listRef = useRef<readonly Poi[]>(pois);
  listRef.current = pois;
  const live = useRef(inputs);
  live.current = inputs;

  const changeList = useCallback((update: PoiList) => {
    const next = typeof update === 'function' ? update([...listRef.current]) : update;
    listRef.current = next;
    live.current.setPois(next);
  }, []);

  const reread = useCallback(async () => {
    try {
      changeList(await listPois(projectId));
    } catch (error) {
      console.error("Couldn't read the points again", error);
    }
  }, [projectId, changeList]);

  useEffect(() => {
    let current = true;
    listPois(projectId).then(
      (list) => {
        if (current) changeList(list);
      },
      (error: unknown) => console.error("Couldn't load the points", error),
    );
    return () => {
      current = false;
    };
  }, [projectId, changeList]);

  // The markers' feed, once the terrains are shown; again on a theme change.
  const feed = useMemo(() => new PoiMarkerFeed(), [scene]);
  useEffect(() => {
    if (scene && terrainsShown) scene.setPois(feed.entries(pois, typesById));
  }, [scene, terrainsShown, feed, pois, typesById]);
  useEffect(() => {
    if (!scene || !terrainsShown) return undefined;
    return subscribeTheme(() => {
      feed.forget();
      scene.setPois(feed.entries(listRef.current, live.current.typesById));
    });
  }, [scene, terrainsShown, feed]);

  useEffect(() => {
    scene?.setSelectedPoi(selectedPoiId);
  }, [scene, selectedPoiId]);
  useEffect(() => {
    scene?.setPoiLayerVisible(familyShown);
  }, [scene, familyShown]);

  const [clustering, setClusteringState] = useState(readClustering);
  useEffect(() => {
    scene?.setPoiClustering(clustering);
  }, [scene, clustering]);
  const setClustering = useCallback((on: boolean) => {
    storeClustering(on);
    setClusteringState(on);
  }, []);

  // A failure streak is announced once; a write that succeeds ends it.
  const failing = useRef(false);
  const writer = useMemo(
    () =>
      createDebouncedWriter<Poi>(async (_kept, id) => {
        // What the list holds now: a bulk change or a rename since the edit must not be undone.
        const poi = listRef.current.find((p) => p.id === id);
        if (!poi) return;
        try {
          await savePoi(poi);
          failing.current = false;
        } catch (error) {
          console.error("Couldn't save the point", error);
          if (!failing.current) live.current.annoncer?.(`Couldn't save the point · ${messageOf(error)}`);
          failing.current = true;
        }
      }, POINT_WRITE_DELAY_MS),
    [],
  );
  const inscrireEcritures = inputs.inscrireEcritures;
  useEffect(() => inscrireEcritures?.(writer.vider), [inscrireEcritures, writer]);

  const edit = useCallback(
    (poi: Poi) => {
      if (!listRef.current.some((p) => p.id === poi.id)) return;
      changeList((list) => list.map((p) => (p.id === poi.id ? poi : p)));
      writer.planifier(poi.id, poi);
    },
    [changeList, writer],
  );

  const append = useCallback(
    (poi: Poi, select = false) => {
      changeList((list) => [...list, poi]);
      if (select) live.current.selectPoi(poi.id);
    },
    [changeList],
  );

  const announceFailure = useCallback((error: unknown) => live.current.annoncer?.(`Couldn't delete · ${messageOf(error)}`), []);

  /** One point, without a question: its write forgotten, its row, marker and entry gone. */
  const deleteOne = useCallback(
    async (id: string): Promise<boolean> => {
      writer.oublier(id);
      try {
        await deletePoi(projectId, id);
      } catch (error) {
        announceFailure(error);
        await reread();
        return false;
      }
      live.current.scene?.removePoiMarker(id);
      changeList((list) => list.filter((p) => p.id !== id));
      if (live.current.selectedPoiId === id) live.current.selectPoi(null);
      return true;
    },
    [projectId, writer, announceFailure, reread, changeList],
  );

  const askDelete = useCallback(
    (id: string) => {
      const poi = listRef.current.find((p) => p.id === id);
      const q = deletionQuestion('point', poi?.name);
      live.current.confirm?.(q.titre, q.message, q.libelle, () => void deleteOne(id));
    },
    [deleteOne],
  );

  /** Several points at once (the site's cascade): off the screen first, then out of the project. */
  const supprimerPois = useCallback(
    async (ids: readonly string[]): Promise<boolean> => {
      const distinct = [...new Set(ids)];
      if (distinct.length === 0) return true;
      if (distinct.length === 1) return deleteOne(distinct[0]);
      const gone = new Set(distinct);
      for (const id of distinct) writer.oublier(id);
      changeList((list) => list.filter((p) => !gone.has(p.id)));
      const selected = live.current.selectedPoiId;
      if (selected !== null && gone.has(selected)) live.current.selectPoi(null);
      try {
        await deletePois(projectId, distinct);
      } catch (error) {
        announceFailure(error);
        await reread();
        return false;
      }
      return true;
    },
    [projectId, writer, deleteOne, announceFailure, reread, changeList],
  );

  // The rows lost their terrain in the terrain's own transaction; the list follows, the feed drops their markers.
  const inscrireHote = inputs.inscrireHote;
  useEffect(() => {
    if (!inscrireHote) return undefined;
    return inscrireHote({
      etape: 'place',
      surTerrainSupprime: (terrainId) =>
        changeList((list) => list.map((p) => (p.sourceDatasetId === terrainId ? { ...p, sourceDatasetId: null } : p))),
    });
  }, [inscrireHote, changeList]);

  // Names of drops still being saved, so two quick drops never share a name.
  const [held, setHeld] = useState<ReadonlySet<string>>(new Set());
  const heldRef = useRef(held);
  const holdName = useCallback((name: string) => {
    heldRef.current = new Set([...heldRef.current, name]);
    setHeld(heldRef.current);
  }, []);
  const releaseName = useCallback((name: string) => {
    if (!heldRef.current.has(name)) return;
    const next = new Set(heldRef.current);
    next.delete(name);
    heldRef.current = next;
    setHeld(next);
  }, []);
  useEffect(() => {
    if (heldRef.current.size === 0) return;
    const listed = new Set(pois.map((p) => p.name));
    const stillHeld = [...heldRef.current].filter((name) => !listed.has(name));
    if (stillHeld.length === heldRef.current.size) return;
    heldRef.current = new Set(stillHeld);
    setHeld(heldRef.current);
  }, [pois]);
  const nextDropName = useCallback(() => nextPoiName([...listRef.current.map((p) => p.name), ...heldRef.current], null), []);

  const tracker = useMemo(() => createDropTypeKeyTracker(), []);

  return useMemo(
    () => ({
      setPois: changeList,
      edit,
      writer,
      append,
      deleteOne,
      askDelete,
      supprimerPois,
      reread,
      clustering,
      setClustering,
      tracker,
      heldNames: held,
      holdName,
      releaseName,
      nextDropName,
    }),
    [changeList, edit, writer, append, deleteOne, askDelete, supprimerPois, reread, clustering, setClustering, tracker, held, holdName, releaseName, nextDropName],
  );
}

export type PointsApi = ReturnType<typeof usePoints>;
