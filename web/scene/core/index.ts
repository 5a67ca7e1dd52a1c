export { SceneCore, CAMERA_FAR, CAMERA_FOV_DEG, CAMERA_NEAR, FPS_WINDOW_MS, INITIAL_FOG, MAX_PIXEL_RATIO, MAX_POLAR_ANGLE, type SceneStats } from './SceneCore';
export { Hooks, type Unsubscribe } from './hooks';
export { LayerRegistry } from './layerRegistry';
export type { DrawingSize, Ink, LayerHost, SceneLayer } from './sceneLayer';
export type { ContextSurface, PickHooks, SceneHooks, TerrainHooks } from './sceneHooks';
