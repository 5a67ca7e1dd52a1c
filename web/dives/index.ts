// Dives: where a vehicle's camera looks.
export {
  cameraPoseOnVehicle,
  cameraCornerRays,
  sensorHalfAngle,
  refractedHalfAngle,
  type Optics,
  type Mount,
  type VehiclePose,
} from './coverage/cameraPose';
