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
} from './SceneManager';
export type { CaptureHost, FeatureHost, LayerFrame } from './sceneHost';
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
  createTetherLine,
  createSurveyCorridor,
  type SceneRenderers,
  type VehicleFleetLayer,
  type GhostEntry,
  type RelnavLines,
  type TerrainCursorRing,
} from './sceneRenderers';
export {
  type CameraFovLayer,
  type TetherLine,
  type SurveyCorridor,
  type OwnedRenderer,
  type LabelLayoutView,
  type PoiRenderer,
  type PoiClusterOverlay,
  type HeightScaleRuler as HeightScaleEntry,
  type HeightScaleAnchor,
  type SeaVolume,
  type DepthScaleRuler,
  type LensPass,
} from './renderer';
export { drawCaptionLines, captionLayout, type CaptionLayout } from './capture/captionLines';
export { drawCaptureLogo, logoPlacement, captureLogoLoaded } from './capture/captureLogo';
export { fullFrameCrop, thumbnailSize, THUMBNAIL_BACKGROUND, type CropRect } from './capture/captureGeometry';
export { THUMBNAIL_CLOSED, FRAME_CLOSED } from './capture/sceneCaptures';
export { NO_2D_CONTEXT } from './capture/capturePng';
export { NO_IMAGE_DATA } from './capture/encodePng';
export { noTerrainGridSide, farthestExtent, MIN_GRID_SIDE, DEFAULT_GRID_STEP } from './grid/noTerrainGridSide';
export { BandedRayIndex, BAND_TRIANGLES, type BandedMesh } from './context/bandedRayIndex';
export { noVehicles, type VehicleSide } from './features/vehicleSide';
export type { RelativePosition } from './features/relativeNavigation';
export type { CameraKeyframe, VueEtat } from './features/cameraMoves';
export type { NoTerrainSetting } from './modes/noTerrainMode';
export type { RealisticViewSettings } from './modes/realisticView';
export { COVERAGE_FAILED } from './features/coverage';
export { POI_UPDATE_FAILED } from './features/pointsOfInterest';
export { BOAT_MODEL_KEY, BOAT_MODEL_PATH, BOAT_SIDE_M, boatLoadFailure } from './features/wavesAndBoat';
export { boatPose, type BoatPose } from './features/boatPose';
export { createUnderwaterLook, createWaveOverlay } from './sceneRenderers';
export { type LensPassParts } from './renderer';
export * from './features/featureRenderers';
export {
  PointerInput,
  ModelHandles,
  PICK_TOLERANCE_PX,
  headingPitchRollFromQuaternion,
  uniformScale,
  toucherRelief,
  type CursorInfo,
  type PointerHooks,
  type PointerCallbacks,
  type MeasurementClick,
  type TerrainHit,
  type ModelTransformCommit,
  type TransformMode,
  type ModelInstanceHooks,
} from './pointer';
export {
  SceneVehicles,
  PROVIDER_FAILED,
  CONE_FAILED,
  corridorHalfWidth,
  projectToScreen,
  type VehicleType,
  type CameraConfigReading,
  type GhostSpec,
  type LabelPosition,
  type StateProvider,
} from './features/vehicles';
export {
  VehicleModelNode,
  TrailBuffer,
  TrailCutTracker,
  BUILTIN_MODELS,
  vehicleDisplaySize,
  screenSizePx,
  type TrailPoint,
} from './vehicles';
export { ModelAssetCache, type CachedBounds } from './models';
export {
  MeasurementRenderer,
  LabelZones,
  defaultLabelPainter,
  measurementVertices,
  labelAnchor,
  labelOffset,
  chooseLabels,
  type MeasurementInput,
  type LabelPainter,
} from './measurements';
export { RefCountedCache } from './cache';
export {
  ViewStatsBar,
  STATS_POLL_MS,
  formatCount,
  type ViewStatsBarProps,
  type ViewStatsSource,
  type ViewStats,
} from './viewBar';
export {
  CameraPathPreviewRenderer,
  clearKeyframeIconCache,
  NO_ICON_CONTEXT,
  type CameraPathPreview,
} from './paths';
export { HeightScaleRuler, heightStep, heightTicks, type HeightRulerInput } from './rulers';
export {
  NoTerrainGrid,
  DropLines,
  hasDropLine,
  screenPixelsPerMetre,
  type DropLineCandidate,
} from './grid';
export {
  GhostRenderer,
  GhostTrail,
  lendingVehicle,
  placeGhosts,
  GHOST_STATE_FAILED,
  type GhostParts,
  type GhostHull,
  type GhostModelCache,
  type TrailStore,
  type PlacedGhostSample,
  type GhostFrameRecord,
} from './ghosts';
