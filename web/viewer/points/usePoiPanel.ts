import { useMemo } from 'react';
import {
  addPoiTag,
  allTagsOf,
  diveOfPoi,
  poiMs,
  poiProvenanceText,
  setPoiAbsoluteDepth,
  setPoiOffset,
  setPoiOnTerrain,
  vehicleOfPoi,
  type Poi,
  type PoiDive,
  type PoiPanelProps,
  type PoiVehicle,
} from '../../pois';
import type { Confirm } from '../dialogs/useConfirmation';
import type { TerrainLayer } from '../terrainLayer';
import type { PoiController } from './usePoiController';
import { usePoiAttachments } from './usePoiAttachments';
import type { PointsApi } from './usePoints';
import { seabedUnder, terrainOfPoint } from './seabedUnder';

export interface PoiPanelInputs {
  projectId: string;
  open: boolean;
  pois: readonly Poi[];
  selectedPoiId: string | null;
  terrains: readonly Pick<TerrainLayer, 'id' | 'mesh' | 'origin'>[];
  points: Pick<PointsApi, 'edit' | 'askDelete'>;
  controller: Pick<PoiController, 'types' | 'folders' | 'apply' | 'listProps'>;
  toolMode: 'select' | 'add';
  setToolMode: (mode: 'select' | 'add') => void;
  focusPoi: (id: string) => void;
  dives: readonly PoiDive[];
  vehicles: readonly PoiVehicle[];
  confirm?: Confirm;
  annoncer?: (texte: string) => void;
  onClose: () => void;
  onEditTypes?: () => void;
}

/** Where a point came from, with its dive's name and its vehicle's, for the panel. */
export function provenanceOf(poi: Poi, dives: readonly PoiDive[], vehicles: readonly PoiVehicle[]): string {
  if (poi.origin === 'manual') return poiProvenanceText(poi, null, null);
  const dive = diveOfPoi(poiMs(poi), poi.vehicleId, dives);
  const vehicleId = vehicleOfPoi(poi, dive);
  const vehicle = vehicleId === null ? null : (vehicles.find((v) => v.id === vehicleId)?.name ?? null);
  return poiProvenanceText(poi, vehicle, dive?.nom ?? null);
}

const ignored = () => undefined;

/** The point panel's props: the point's edits through the window's list, its bulk fields through the controller. */
export function usePoiPanel(inputs: PoiPanelInputs): { panel: PoiPanelProps; appendAttachment: ReturnType<typeof usePoiAttachments>['append'] } {
  const { projectId, open, pois, selectedPoiId, terrains, points, controller, dives, vehicles } = inputs;
  const media = usePoiAttachments({ projectId, selectedPoiId, confirm: inputs.confirm, annoncer: inputs.annoncer });
  const knownTags = useMemo(() => (open ? allTagsOf(pois) : []), [open, pois]);
  const selected = selectedPoiId === null ? undefined : pois.find((p) => p.id === selectedPoiId);
  const provenance = useMemo(() => (selected ? provenanceOf(selected, dives, vehicles) : null), [selected, dives, vehicles]);
  const { edit } = points;
  const { apply } = controller;
  const seabedOf = (poi: Poi) => seabedUnder(poi, terrainOfPoint(poi, terrains));

  const panel: PoiPanelProps = {
    open,
    pois,
    selectedPoiId,
    toolMode: inputs.toolMode,
    onToolModeChange: inputs.setToolMode,
    onGoToPoi: inputs.focusPoi,
    onDeletePoi: points.askDelete,
    onRenamePoi: (poi, name) => edit({ ...poi, name, updatedAt: new Date().toISOString() }),
    onCommentChange: (poi, comment) => edit({ ...poi, comment, updatedAt: new Date().toISOString() }),
    onColorChange: (poi, color) => edit({ ...poi, color, updatedAt: new Date().toISOString() }),
    onAddTag: (poi, tag) => {
      const tags = addPoiTag(poi.tags, tag, knownTags);
      if (tags) edit({ ...poi, tags, updatedAt: new Date().toISOString() });
    },
    onRemoveTag: (poi, tag) => edit({ ...poi, tags: poi.tags.filter((t) => t !== tag), updatedAt: new Date().toISOString() }),
    onSnapToTerrain: (poi) => {
      const seabed = seabedOf(poi);
      if (seabed !== null) edit(setPoiOnTerrain(poi, seabed));
    },
    onSetOffset: (poi, metres) => {
      const seabed = seabedOf(poi) ?? poi.terrainElevation;
      if (seabed !== null) edit(setPoiOffset(poi, metres, seabed));
    },
    onSetDepth: (poi, metres) => edit(setPoiAbsoluteDepth(poi, metres)),
    attachments: media.attachments,
    onAddAttachment: (poi, file) => void media.add(poi, file),
    onRemoveAttachment: media.remove,
    onClose: inputs.onClose,
    types: controller.types,
    folders: controller.folders,
    onTypeChange: (poi, typeId) => void apply([poi.id], { typeId }).catch(ignored),
    onFolderChange: (poi, folderId) => void apply([poi.id], { folderId }).catch(ignored),
    onNewFolder: (poi, name) => void controller.listProps.onFolderCreate(name, null, [poi.id]),
    onStatusChange: (poi, status) => void apply([poi.id], { status }).catch(ignored),
    onEditTypes: inputs.onEditTypes,
    knownTags,
    provenance,
  };
  return { panel, appendAttachment: media.append };
}
