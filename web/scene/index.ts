// The 3D scene's public face: the scene manager every feature draws through,
// its viewport component, and the pieces features fill in.
export {
  SceneManager,
  CAMERA_FOV_DEG,
  CAMERA_NEAR,
  CAMERA_FAR,
  MAX_PIXEL_RATIO,
  INITIAL_FOG,
  MAX_POLAR_ANGLE,
  FIRST_TERRAIN_FRAME_MARK,
  type SceneStats,
  type LayerFrame,
} from './SceneManager';
export {
  metresPerPixel,
  niceGridSpacing,
  adaptiveGridSpacing,
  minorGridSpacing,
  formatGridSpacing,
  type GridView,
} from './gridSpacing';
export { TERRAIN_LOD_ERRORS } from './terrain/lodRule';
export type { SceneTerrainLayer, ChunkEntry, TerrainLayerHooks } from './terrain/terrainLayer';
export { ViewportCanvas, type ViewportCanvasProps } from './ViewportCanvas';
export {
  FRAME_STEPS,
  FrameSteps,
  THROTTLE_MS,
  MAX_ANIMATION_DT,
  type FrameStepName,
  type FrameStepBody,
  type FrameTime,
} from './frameSteps';
export { timing, replaceTiming, type PageTiming } from './pageTiming';
export { isLightBackground, fogRange, grownFarPlane, inkFor, LIGHT_INK, DARK_INK, type FogRange } from './viewLook';
export { viewOffset, MIN_FREE_SIZE_PX, type Occlusion, type ViewOffset } from './viewOffset';
export { ShaderWarmUp, WARM_UP_COMPILE_LIMIT_MS, TEXTURES_PER_FRAME } from './warmUp';
export { SceneLights, type LightMode } from './sceneLights';
export { CONTEXT_LOST_CONSOLE, CONTEXT_LOST_NOTICE } from './contextLostNotice';
export {
  createSceneRenderers,
  createSeaVolume,
  createDepthScaleRuler,
  createLensPass,
  createUnderwaterLook,
  createTetherLine,
  createSurveyCorridor,
  type UnderwaterLook,
  type TetherRenderer,
  type CorridorRenderer,
  type SceneRenderers,
  type OwnedRenderer,
  type LabelLayoutView,
  type MeasurementRenderer,
  type LabelZones,
  type PoiRenderer,
  type PoiClusterOverlay,
  type VehicleFleetLayer,
  type NoTerrainGrid,
  type DropLines,
  type GhostRenderer,
  type RelnavLines,
  type TerrainCursorRing,
  type SeaVolume,
  type DepthScaleRuler,
  type LensPass,
} from './sceneRenderers';
export { drawCaptionLines, captionLayout, type CaptionLayout } from './capture/captionLines';
export { drawCaptureLogo, logoPlacement, captureLogoLoaded } from './capture/captureLogo';
export { fullFrameCrop, thumbnailSize, THUMBNAIL_BACKGROUND, type CropRect } from './capture/captureGeometry';
export { THUMBNAIL_CLOSED, FRAME_CLOSED } from './capture/sceneCaptures';
export { NO_2D_CONTEXT } from './capture/capturePng';
export { NO_IMAGE_DATA } from './capture/encodePng';
