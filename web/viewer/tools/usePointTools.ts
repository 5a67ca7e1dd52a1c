import { useEffect, useMemo, useRef } from 'react';
import type { Vehicle, VehicleState } from '../../fleet';
import {
  createPoi,
  createPoiAttachment,
  discardStoredAttachment,
  getPoiTargetFolder,
  storeAttachmentBytes,
  type Poi,
  type PoiAttachment,
  type PoiChange,
  type PoiType,
} from '../../pois';
import type { SceneManager } from '../../scene';
import { captionFrame, grabVideoFrame } from '../../video';
import type { PointsApi } from '../points/usePoints';
import { seabedUnder } from '../points/seabedUnder';
import type { Panel, ViewerSelection } from '../selection/selectionTypes';
import type { TerrainLayer } from '../terrainLayer';
import { createDigitKeys } from './digitKeys';
import { createPointClicks } from './pointClicks';
import { createPointMarker } from './pointMarking';
import type { MarquerPoint } from './viewerSlots';

export type PointClickScene = Pick<SceneManager, 'setOnTerrainClickForPoi' | 'setOnPoiMarkerClick' | 'setOnPoiBackgroundClick'>;

/** Everything the point keys and clicks read, handed over on every render of the window. */
export interface PointToolInputs {
  projectId: string;
  scene: PointClickScene | null;
  terrains: readonly TerrainLayer[];
  pois: readonly Poi[];
  selectedPoiId: string | null;
  points: Pick<PointsApi, 'append' | 'nextDropName' | 'holdName' | 'releaseName' | 'tracker'>;
  controller: {
    choice: ReadonlySet<string>;
    setChoice(ids: Iterable<string>): void;
    toggleChoice(id: string): void;
    apply(ids: Iterable<string>, change: PoiChange): Promise<void>;
    types: readonly PoiType[];
    typeForKey(digit: number): PoiType | null;
    folders: readonly { id: string }[];
  };
  appendAttachment(attachment: PoiAttachment): void;
  setPointTool(mode: 'select' | 'add'): void;
  sel: { choisir(selection: ViewerSelection): void; select(kind: 'poi', id: string | null): void; openUnlessFixed(panel: Panel): void };
  vehicles: {
    vehicles: readonly Pick<Vehicle, 'id' | 'name' | 'type'>[];
    selectedVehicleId: string | null;
    stateOf(id: string): VehicleState | null;
    hasVideo: boolean;
  };
  notices: { afficher(texte: string): void; annoncer(texte: string): void; annonces(): number; notices(): number };
}

/**
 * The points' keys and clicks. The keys are made before the window's tools, which take them
 * as their points member; what they read arrives later in the render, through `relier`.
 */
export function usePointKeys() {
  const wiring = useRef<PointToolInputs | null>(null);
  return useMemo(() => {
    const now = () => {
      const inputs = wiring.current;
      if (!inputs) throw new Error('The point tools are not wired yet');
      return inputs;
    };
    const listed = (id: string) => now().pois.find((p) => p.id === id);
    const marquer = createPointMarker({
      projectId: () => now().projectId,
      vehicles: () => now().vehicles.vehicles,
      selectedVehicleId: () => now().vehicles.selectedVehicleId,
      stateOf: (id) => now().vehicles.stateOf(id),
      primary: () => now().terrains[0] ?? null,
      seabedUnder,
      targetFolder: () => getPoiTargetFolder(now().projectId),
      folders: () => now().controller.folders,
      nextDropName: () => now().points.nextDropName(),
      holdName: (name) => now().points.holdName(name),
      releaseName: (name) => now().points.releaseName(name),
      get tracker() {
        return now().points.tracker;
      },
      clearChoice: () => now().controller.setChoice([]),
      append: (poi) => now().points.append(poi, true),
      createPoi,
      afficher: (texte) => now().notices.afficher(texte),
      notices: () => now().notices.notices(),
      hasVideo: () => now().vehicles.hasVideo,
      grabFrame: grabVideoFrame,
      caption: captionFrame,
      storeBytes: storeAttachmentBytes,
      discardStored: discardStoredAttachment,
      createAttachment: createPoiAttachment,
      appendAttachment: (attachment) => now().appendAttachment(attachment),
    });
    const digits = createDigitKeys({
      get tracker() {
        return now().points.tracker;
      },
      choice: () => now().controller.choice,
      selectedPoiId: () => now().selectedPoiId,
      types: () => now().controller.types,
      typeForKey: (digit) => now().controller.typeForKey(digit),
      apply: (ids, change) => now().controller.apply(ids, change),
      nameOf: (id) => listed(id)?.name,
      annoncer: (texte) => now().notices.annoncer(texte),
      annonces: () => now().notices.annonces(),
      afficher: (texte) => now().notices.afficher(texte),
    });
    const clicks = createPointClicks({
      projectId: () => now().projectId,
      terrains: () => now().terrains,
      createPoi,
      append: (poi) => now().points.append(poi, true),
      setChoice: (ids) => now().controller.setChoice(ids),
      toggleChoice: (id) => now().controller.toggleChoice(id),
      setPointTool: (mode) => now().setPointTool(mode),
      openUnlessFixed: (panel) => now().sel.openUnlessFixed(panel),
      choisir: (selection) => now().sel.choisir(selection),
      clearSelectedPoi: () => now().sel.select('poi', null),
      afficher: (texte) => now().notices.afficher(texte),
    });
    return {
      wiring,
      clicks,
      apresChangement: digits.apresChangement,
      /** Settles once the point is listed and its photo, if any, attached. */
      marquerPoint: (demande: MarquerPoint) => (wiring.current ? marquer(demande) : Promise.resolve()),
      chiffre: (event: KeyboardEvent) => (wiring.current ? digits.chiffre(event) : false),
    };
  }, []);
}

export type PointKeys = ReturnType<typeof usePointKeys>;

/** Wires the keys made earlier to the window's lists, and the scene's point clicks to the tools. */
export function usePointTools(keys: PointKeys, inputs: PointToolInputs): void {
  keys.wiring.current = inputs;
  const { scene, pois, selectedPoiId } = inputs;

  useEffect(() => {
    if (!scene) return undefined;
    scene.setOnTerrainClickForPoi((hit) => void keys.clicks.terrainClick(hit));
    scene.setOnPoiMarkerClick((id, modifiers) => keys.clicks.markerClick(id, modifiers));
    scene.setOnPoiBackgroundClick(() => keys.clicks.backgroundClick());
    return () => {
      scene.setOnTerrainClickForPoi(null);
      scene.setOnPoiMarkerClick(null);
      scene.setOnPoiBackgroundClick(null);
    };
  }, [scene, keys]);

  // A digit pressed while a drop was being saved types the dropped point once it is listed and selected.
  useEffect(() => {
    // Read only while a digit waits on a drop, not at every edit of ten thousand points.
    let ids: Set<string> | undefined;
    keys.apresChangement((id) => (ids ??= new Set(pois.map((p) => p.id))).has(id));
  }, [keys, pois, selectedPoiId]);
}
