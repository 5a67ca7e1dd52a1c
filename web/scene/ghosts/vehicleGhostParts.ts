import type { ModelAssetCache } from '../models';
import { TrailBuffer, VehicleModelNode, vehicleDisplaySize, type VehicleFleetLayer } from '../vehicles';
import type { GhostHull, GhostParts } from './ghostParts';
import type { TrailStore } from './GhostTrail';

// The ghosts dressed from the vehicles' own parts: the shared model cache, the
// fleet's built-in model loader, its node without placeholder and its trail store.

export function vehicleGhostParts(cache: ModelAssetCache, fleet: Pick<VehicleFleetLayer, 'chargerModeleParDefaut'>): GhostParts {
  return {
    cache: {
      has: (key) => cache.isAssetLoaded(key),
      // The merged form, as the vehicles draw it: one draw per material.
      retain: (key) => cache.retainBaked(key),
      release: (key) => cache.release(key),
      bounds: (key) => cache.getAssetBounds(key),
    },
    loadDefaultModel: async (type) => {
      const key = await fleet.chargerModeleParDefaut(type);
      if (!key) throw new Error(`No built-in model for "${type}".`);
      return key;
    },
    createHull: (type) => ghostHull(type),
    createTrail: (capacity) => trailStore(new TrailBuffer(capacity)),
    displaySize: vehicleDisplaySize,
  };
}

function ghostHull(type: string): GhostHull {
  const node = new VehicleModelNode({ displaySize: vehicleDisplaySize(type), repli: false });
  node.root.name = 'fantome';
  return {
    root: node.root,
    // Vessels sit on the water line; the rest hang from their centre.
    setModel: (model, bounds) => node.setModel(model, bounds, type === 'vessel' ? 'bottom' : 'center'),
    hasModel: () => node.aUnModele,
    setDisplaySize: (metres) => node.setDisplaySize(metres),
    setVisible: (visible) => node.setVisible(visible),
    setTooSmall: (tooSmall) => node.setTooSmall(tooSmall),
    dispose: () => node.dispose(),
  };
}

function trailStore(buffer: TrailBuffer): TrailStore {
  return {
    ajouter: (point) => buffer.ajouter(point),
    couper: () => buffer.couper(),
    vider: () => buffer.vider(),
    dernier: () => buffer.dernier(),
    lesTroncons: () => buffer.lesTroncons(),
    nombreDePoints: () => buffer.nombreDePoints,
  };
}
