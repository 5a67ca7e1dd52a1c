// The 3D scene as the viewer and the benches take it: the manager, its canvas and stats bar,
// and the few names they read. Everything else stays inside the scene.
export { SceneManager } from './SceneManager';
export { ViewportCanvas, type ViewportCanvasProps } from './ViewportCanvas';
export { ViewStatsBar } from './viewBar';
export { clearKeyframeIconCache } from './paths';
export { vehicleDisplaySize } from './vehicles';
export type { CursorInfo } from './pointer';
export type { LightMode } from './sceneLights';
export { timing, replaceTiming, type PageTiming } from './pageTiming';
