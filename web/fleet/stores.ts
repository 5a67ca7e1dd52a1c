// The vehicle, wiring and camera stores: the fleet's part that reaches the project database.
export {
  listVehicles,
  createVehicle,
  saveVehicle,
  deleteVehicle,
  duplicateVehicle,
  ensureBootstrapVehicle,
  type NewVehicle,
} from './vehicles/vehicleStore';
export {
  BASE_TELEMETRY_PORT,
  STAND_IN_TRANSPORT,
  defaultTransport,
  displayTransport,
  loadTelemetryWiring,
  saveTelemetryWiring,
  ensureTelemetryWiring,
  type WiringChange,
} from './vehicles/wiringStore';
export { DEFAULT_MOUNT, defaultCameraConfig, cameraConfigFromRow, loadCameraConfig, saveCameraConfig } from './vehicles/cameraStore';
