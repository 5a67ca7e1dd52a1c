// Vehicles as the scene draws them: nodes, trails, the fleet layer and the built-in models.
export { VehicleModelNode, screenSizePx, type ModelBounds, type ModelAnchor } from './VehicleModelNode';
export { TrailBuffer, type TrailPoint } from './TrailBuffer';
export { TrailCutTracker } from './TrailCutTracker';
export { VehicleFleetLayer, TRAIL_CAPACITY } from './VehicleFleetLayer';
export { BUILTIN_MODELS, vehicleDisplaySize, builtinModelOf } from './builtinModels';
