// Which registered vehicle lends a replay ghost its model.

export interface GhostIdentity {
  /** The vehicle the replayed track belongs to, when known. */
  vehicleId?: string | null;
  type: string;
  couleur: string;
}

export interface RegisteredVehicle {
  id: string;
  type: string;
  colour: string;
}

const colourKey = (c: string) => c.trim().toLowerCase();

/** The named vehicle when registered; else the only one of the same type and colour; else none. */
export function lendingVehicle(ghost: GhostIdentity, registered: readonly RegisteredVehicle[]): string | null {
  if (ghost.vehicleId) return registered.some((v) => v.id === ghost.vehicleId) ? ghost.vehicleId : null;
  const wanted = colourKey(ghost.couleur);
  const matches = registered.filter((v) => v.type === ghost.type && colourKey(v.colour) === wanted);
  return matches.length === 1 ? matches[0].id : null;
}
