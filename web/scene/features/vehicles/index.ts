// The vehicles' side of the scene's feature surface.
export {
  SceneVehicles,
  CAMERA_FOV_LAYER,
  type CameraFovLayer,
  CONE_TICK_MS,
  CONE_FAILED,
  type VehicleSceneHost,
  type VehicleType,
  type CameraConfigReading,
  type GhostSpec,
  type LabelPosition,
} from './SceneVehicles';
export { PROVIDER_FAILED, type StateProvider } from './providerStates';
export { corridorHalfWidth } from './corridorPainter';
export { projectToScreen, viewDepth } from './screenPosition';
