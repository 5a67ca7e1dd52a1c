/**
 * What each feature hands the viewer's tools, keys and commands. A member stays empty until its
 * feature lands in the viewer: its commands are then unavailable, its keys left alone, its add
 * key refused, so nothing is offered before it works.
 */
export interface ViewerSlots {
  /** The count arrives with the window's list of points; the point tools and keys come with their own actions. */
  points?: {
    count: number;
    /** Marks a point from the selected vehicle (or the given one): on the seabed under it, or at its position; `veille` for a mark from the mission watch. */
    marquerPoint?(kind: 'terrain' | 'absolute', from?: { vehicleId?: string; veille?: boolean }): void;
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
