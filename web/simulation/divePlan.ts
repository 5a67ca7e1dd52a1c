/** A place of the dive plan: the camera's focus, the flown vehicle (no id) or another one, a point
 * of interest or a placed model. */
export type PlanPlace =
  | { type: 'regard' }
  | { type: 'vehicule'; id?: string }
  | { type: 'poi'; id: string }
  | { type: 'modele'; id: string };

export interface DivePlan {
  depart: PlanPlace;
  destination: PlanPlace | null;
}

export const defaultDivePlan: DivePlan = Object.freeze({
  depart: Object.freeze({ type: 'regard' }) as PlanPlace,
  destination: null,
});

/** A stored plan over the default; a stored `depart` or `destination` replaces the default whole. */
export function mergeDivePlan(stored: unknown): DivePlan {
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return { ...defaultDivePlan };
  return { ...defaultDivePlan, ...(stored as Partial<DivePlan>) };
}

/** Two places are the same place when their keys are equal. */
export function planPlaceKey(place: PlanPlace | null | undefined): string {
  if (!place) return '';
  switch (place.type) {
    case 'poi':
    case 'modele':
      return `${place.type}:${place.id}`;
    case 'vehicule':
      return place.id ? `vehicule:${place.id}` : 'vehicule';
    default:
      return place.type;
  }
}

export function planPlaceVehicleId(place: PlanPlace | null | undefined): string | null {
  return place?.type === 'vehicule' && place.id ? place.id : null;
}
