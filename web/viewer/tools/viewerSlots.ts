import type { VehicleState } from '../../fleet';

/**
 * What each feature hands the viewer's tools, keys and commands. A member stays empty until its
 * feature lands in the viewer: its commands are then unavailable, its keys left alone, its add
 * key refused, so nothing is offered before it works.
 */
/** A vehicle's state as the cockpit holds it; its heading goes on the dropped point's caption. */
export interface CockpitMark {
  vehicleId: string;
  etat: VehicleState;
}

/** Who marks a point from a vehicle: the keys O and I, the mission watch, or the cockpit. */
export interface MarquerPoint {
  /** "terrain": on the seabed under the vehicle; "absolute": at the vehicle's depth. */
  sorte: 'terrain' | 'absolute';
  /** From the cockpit: its vehicle and state, no notice. */
  cockpit?: CockpitMark;
  /** The vehicle to mark under; the selected one when absent (the watch picks its own). */
  vehicleId?: string;
  /** From the mission watch. */
  veille?: boolean;
}

export interface ViewerSlots {
  /** The count arrives with the window's list of points; the point tools and keys come with their own actions. */
  points?: {
    count: number;
    /** Marks a point from a vehicle: on the seabed under it, or at its position; settles once the point is listed. */
    marquerPoint?(demande: MarquerPoint): Promise<void>;
    /** A digit key the filter let through; answers whether it was used. */
    chiffre?(event: KeyboardEvent): boolean;
  };
  models?: {
    count: number;
    selectedInstance: { id: string; layerId: string | null } | null;
    ouvrirImport(): void;
    importOuvert: boolean;
  };
  vehicles?: { selectedVehicleId: string | null };
  dives?: { tracksCount: number; arreterSansEnregistrer(): Promise<void> | void };
  watch?: { basculer(): void };
  relnav?: { basculer(): void };
  imagery?: { ouvrirImport(): void; importOuvert: boolean };
  vectors?: { ouvrirImport(): void; importOuvert: boolean };
  casts?: { count: number; ouvrirImport(): void; importOuvert: boolean; choisirHoule(): void };
  waterColumn?: { basculer(fromKeyboard: boolean): void; inspectorBehind: boolean };
  reports?: { ouvrirRapport(): void };
  terrainExport?: { ouvrir(): void };
  projectExport?: { ouvrir(): void };
  /** The piloting view's flag. */
  cockpit?: { actif: boolean };
}

export const NO_SLOTS: ViewerSlots = {};

/** Whether the point tools and keys are here, not only the window's count of points. */
export const pointActions = (slots: ViewerSlots): boolean => slots.points?.marquerPoint !== undefined && slots.points.chiffre !== undefined;

export const inCockpit = (slots: ViewerSlots): boolean => slots.cockpit?.actif === true;
