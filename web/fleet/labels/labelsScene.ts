import type { VehicleState } from '../vehicleState';
import type { VehicleType } from '../vehicles/vehicleTypes';

/** Pixels in the view, with the object's size on screen. */
export interface LabelScreenPosition {
  x: number;
  y: number;
  taillePx: number;
}

export interface GhostScreenPosition extends LabelScreenPosition {
  nom: string;
  couleur: string;
  type: VehicleType;
}

/** What the labels read of the scene each frame; the scene manager implements it. */
export interface LabelsScene {
  getVehicleLabelScreenPositions(): ReadonlyMap<string, LabelScreenPosition>;
  getFantomeLabelScreenPositions(): ReadonlyMap<string, GhostScreenPosition>;
  readonly container: HTMLElement;
}

/** Where the labels read each vehicle's drawn state. */
export interface LabelStateSource {
  getRenderState(vehicleId: string): VehicleState | null;
}
