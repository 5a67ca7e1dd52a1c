// The dives feature's public face.
export { layerToWorldFrame, worldToLayerFrame, sceneHeightToElevation } from './worldFrames';
// Where a vehicle's camera looks.
export {
  cameraPoseOnVehicle,
  cameraCornerRays,
  sensorHalfAngle,
  refractedHalfAngle,
  type Optics,
  type Mount,
  type VehiclePose,
} from './coverage/cameraPose';
