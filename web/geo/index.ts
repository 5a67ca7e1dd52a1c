export {
  WGS84_A,
  WGS84_F,
  WGS84_E2,
  GEODETIC_PASSES,
  DEG_TO_RAD,
  RAD_TO_DEG,
  geodeticToEcef,
  ecefToGeodetic,
  type Ecef,
  type Geodetic,
} from './wgs84';
export { createEnuProjector, type EnuProjector, type FrameOrigin, type Enu, type SceneTriple } from './enuProjector';
export { orientationQuaternion } from './orientation';
