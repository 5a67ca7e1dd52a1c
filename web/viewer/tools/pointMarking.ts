import type { Vehicle, VehicleState } from '../../fleet';
import {
  dropCaptionLines,
  quickDropFields,
  type DropKey,
  type DropTypeKeyTracker,
  type NewPoiFields,
  type Poi,
  type PoiAttachment,
  type StoredAttachment,
} from '../../pois';
import { markingVehicle } from '../readout/vehiclePositions';
import type { TerrainLayer } from '../terrainLayer';
import type { MarquerPoint } from './viewerSlots';

export const NO_TERRAIN_TO_DROP_ON = 'Add a terrain to drop points on it';
export const FRAME_NOT_ATTACHED = "Couldn't attach the camera frame to the dropped point";
const TYPE_HINT = '1–9 to set its type';

export type MarkingTerrain = Pick<TerrainLayer, 'id' | 'mesh' | 'origin'>;

/** What a mark from a vehicle reads and calls, each read when the mark is made. */
export interface MarkingDeps {
  projectId(): string;
  vehicles(): readonly Pick<Vehicle, 'id' | 'name' | 'type'>[];
  selectedVehicleId(): string | null;
  /** The vehicle's current state: replayed while it replays, else its telemetry's. */
  stateOf(vehicleId: string): VehicleState | null;
  primary(): MarkingTerrain | null;
  seabedUnder(point: { latitude: number; longitude: number }, terrain: MarkingTerrain): number | null;
  targetFolder(): string | null;
  folders(): readonly { id: string }[];
  /** The next free name, counting drops still being saved; held until the list holds it. */
  nextDropName(): string;
  holdName(name: string): void;
  releaseName(name: string): void;
  tracker: DropTypeKeyTracker;
  clearChoice(): void;
  /** Appends the point to the window's list and selects it. */
  append(poi: Poi): void;
  createPoi(fields: NewPoiFields): Promise<Poi>;
  afficher(texte: string): void;
  /** Grows with every notice shown, so a later step tells whether its notice is still the last. */
  notices(): number;
  /** Whether a camera is being previewed. */
  hasVideo(): boolean;
  grabFrame(): Promise<Uint8Array | null>;
  caption(jpeg: Uint8Array, lines: readonly string[]): Promise<Uint8Array>;
  storeBytes(projectId: string, poiId: string, bytes: Uint8Array, extension: string): Promise<StoredAttachment>;
  discardStored(projectId: string, poiId: string, projectPath: string): Promise<void>;
  createAttachment(fields: { poiId: string; type: 'photo'; originalFilename: string; projectPath: string; mimeType: string }): Promise<PoiAttachment>;
  appendAttachment(attachment: PoiAttachment): void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

function dropKey({ sorte, cockpit, veille }: MarquerPoint): DropKey {
  if (cockpit) return 'M';
  if (veille) return sorte === 'terrain' ? 'veille-fond' : 'veille-engin';
  return sorte === 'terrain' ? 'O' : 'I';
}

/** The vehicle a mark goes under: the cockpit's, the given one, the watch's pick, else the selected one. */
function vehicleOf(demande: MarquerPoint, deps: MarkingDeps): string | null {
  if (demande.cockpit) return demande.cockpit.vehicleId;
  if (demande.vehicleId !== undefined) return demande.vehicleId;
  const selected = deps.selectedVehicleId();
  if (!demande.veille) return selected;
  const entries = deps.vehicles().flatMap((config) => {
    const etat = deps.stateOf(config.id);
    return etat ? [{ config, etat }] : [];
  });
  return markingVehicle(entries, selected)?.config.id ?? null;
}

/** Marks a point from a vehicle: on the seabed under it ("terrain") or where it is ("absolute"). */
export function createPointMarker(deps: MarkingDeps) {
  async function attachFrame(poi: Poi, caption: Parameters<typeof dropCaptionLines>[0], after: () => void): Promise<void> {
    const projectId = deps.projectId();
    try {
      const frame = await deps.grabFrame();
      if (!frame) return;
      const bytes = await deps.caption(frame, dropCaptionLines(caption));
      const stored = await deps.storeBytes(projectId, poi.id, bytes, 'jpg');
      let attachment: PoiAttachment;
      try {
        attachment = await deps.createAttachment({
          poiId: poi.id, type: 'photo', originalFilename: `${poi.name}.jpg`, projectPath: stored.projectPath, mimeType: 'image/jpeg',
        });
      } catch (error) {
        // No row, no file: the folder keeps only what the point lists.
        await deps.discardStored(projectId, poi.id, stored.projectPath).catch(() => undefined);
        throw error;
      }
      deps.appendAttachment(attachment);
      after();
    } catch (error) {
      // The point stays as dropped: its photo is a bonus, never a reason to undo it.
      console.error(FRAME_NOT_ATTACHED, error);
    }
  }

  return async function marquerPoint(demande: MarquerPoint): Promise<void> {
    const fromCockpit = demande.cockpit !== undefined;
    const vehicleId = vehicleOf(demande, deps);
    const vehicleName = deps.vehicles().find((v) => v.id === vehicleId)?.name || 'Vehicle';

    const terrain = deps.primary();
    if (!terrain?.origin) {
      if (!fromCockpit) deps.afficher(NO_TERRAIN_TO_DROP_ON);
      return;
    }
    const state = demande.cockpit?.etat ?? (vehicleId === null ? null : deps.stateOf(vehicleId));
    if (!state) {
      deps.afficher(`No position for ${vehicleName} yet`);
      return;
    }

    const seabed = deps.seabedUnder({ latitude: state.lat, longitude: state.lon }, terrain);
    const vehicleElevation = -state.depth;
    const elevation = demande.sorte === 'terrain' ? seabed ?? vehicleElevation : vehicleElevation;
    const fields = quickDropFields({
      touche: dropKey(demande),
      vehicleId,
      echantillonMs: fromCockpit ? null : state.positionTimestamp ?? state.timestamp,
      dossierCible: deps.targetFolder(),
      dossiers: deps.folders(),
    });

    const name = deps.nextDropName();
    deps.holdName(name);
    const text = demande.sorte === 'terrain' ? `${name} dropped under ${vehicleName}` : `${name} dropped at ${vehicleName}, ${Math.round(state.depth)} m`;
    if (!fromCockpit) deps.afficher(`${text} · ${TYPE_HINT}`);
    const ours = deps.notices();
    deps.clearChoice();
    const ticket = deps.tracker.partir();

    let poi: Poi;
    try {
      poi = await deps.createPoi({
        projectId: deps.projectId(),
        latitude: state.lat,
        longitude: state.lon,
        elevation,
        terrainElevation: seabed,
        sourceDatasetId: terrain.id,
        name,
        verticalMode: demande.sorte,
        ...fields,
      });
    } catch (error) {
      deps.releaseName(name);
      deps.tracker.arriver(ticket, null);
      deps.afficher(`Couldn't drop the point · ${messageOf(error)}`);
      return;
    }
    deps.tracker.arriver(ticket, poi.id);
    deps.append(poi);

    if (!deps.hasVideo()) return;
    await attachFrame(
      poi,
      {
        vehicleName,
        latitude: state.lat,
        longitude: state.lon,
        depth: -elevation,
        heightAboveSeabed: seabed === null ? null : vehicleElevation - seabed,
        headingDeg: state.headingDeg,
        recordedAt: fields.recordedAt,
      },
      () => {
        if (!fromCockpit && deps.notices() === ours) deps.afficher(`${text} · photo attached · ${TYPE_HINT}`);
      },
    );
  };
}
