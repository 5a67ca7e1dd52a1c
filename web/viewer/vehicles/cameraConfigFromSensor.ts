import type { CoverageCamera } from '../../dives';
import type { CameraConfig } from '../../fleet';

/** The camera as coverage and the view cone read it; none while the vehicle has no enabled camera. */
export function cameraConfigFromSensor(camera: CameraConfig | null | undefined): CoverageCamera | null {
  if (!camera || !camera.enabled) return null;
  const { focalLengthMm, sensorWidthMm, sensorHeightMm, portType, waterRefractiveIndex, mountTransform: m } = camera;
  return {
    optics: { focalLengthMm, sensorWidthMm, sensorHeightMm, portType, waterRefractiveIndex },
    mount: { x: m.x, y: m.y, z: m.z, headingDeg: m.headingDeg, pitchDeg: m.pitchDeg, rollDeg: m.rollDeg },
    fovConeVisible: camera.fovConeVisible,
  };
}
