// Vehicles and telemetry: NMEA parsing, the vehicle state, and vehicles with their cameras and wiring.
export type { VehicleState } from './vehicleState';
export { nmeaChecksum, withNmeaChecksum } from './nmea/checksum';
export { NmeaParserRegistry } from './nmea/registry';
export type { NmeaParser, ParsedFields, ParseKind, ParseResult } from './nmea/parsedFields';
export { createTelemetryRegistry } from './nmea/telemetryParsers';
export { buildVehicleState, emptyAccumulator, mergeTelemetryFields, type TelemetryAccumulator } from './nmea/accumulator';
export { normalizeDegrees } from './nmea/fields';
export {
  STALE_AFTER_MS,
  NO_FIX_AFTER_MS,
  NO_DEPTH_TEXT,
  positionAgeMs,
  isPositionStale,
  isNoFix,
  formatAge,
  noFixText,
  fixLineText,
  fixSourceLabel,
} from './fixAge';
export {
  VEHICLE_COLORS,
  VEHICLE_TYPE_LABELS,
  DEFAULT_VEHICLE_ID,
  BOOTSTRAP_VEHICLE_NAME,
  type Vehicle,
  type VehicleType,
  type TelemetryWiring,
  type UdpTransport,
  type CameraConfig,
  type CameraPortType,
  type MountTransform,
} from './vehicles/vehicleTypes';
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
export { StoredJsonError } from './vehicles/storedJson';
export type { SimulatorConfig, RouteSettings, RouteShape, DepthMode } from './simulator/simulatorConfig';
