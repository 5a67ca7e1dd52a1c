export { GhostRenderer, GHOST_DASH_PX, GHOST_GAP_PX, type PlacedGhostSample, type DefaultLoad } from './GhostRenderer';
export { GhostTrail, trailDecision, GHOST_TRAIL_POINTS, type GhostSample, type TrackPoint, type TrailStore } from './GhostTrail';
export { lendingVehicle, type GhostIdentity, type RegisteredVehicle } from './ghostLending';
export { placeGhosts, GHOST_STATE_FAILED, type GhostFrameRecord } from './ghostFrame';
export { cloneForGhost } from './ghostClone';
export type { GhostParts, GhostHull, GhostModelCache } from './ghostParts';
export { GhostPass, sampleOf, type GhostPassHost, type GhostSetting, type GhostScreenEntry } from './GhostPass';
export { vehicleGhostParts } from './vehicleGhostParts';
