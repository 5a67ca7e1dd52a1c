// Pointer input on the 3D view: hover, clicks, the pivot glide and model handles.
export { PointerInput, PICK_TOLERANCE_PX, type ClusterDiscClicks, type CursorInfo, type PointerHooks, type PoiPicks } from './PointerInput';
export { ModelHandles, type ModelTransformCommit, type TransformMode, type ModelInstanceHooks } from './ModelHandles';
export { TerrainCursorRing } from './TerrainCursorRing';
export type { TerrainHit } from './terrainHit';
export type { PointerCallbacks, MeasurementClick } from './clickOrder';
export { headingPitchRollFromQuaternion, uniformScale } from './handleMaths';
export { toucherRelief, drawnPoint } from './terrainRays';
