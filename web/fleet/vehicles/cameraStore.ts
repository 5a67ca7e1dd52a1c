import { dbInsertSensor, dbSelectCameraSensor, dbUpdateSensor, type Row } from '../../data';
import { insertOrFail } from './insertOrFail';
import { isPlainObject, namingVehicle, parseStoredJson } from './storedJson';
import { vehicleName } from './vehicleStore';
import type { CameraConfig, MountTransform } from './vehicleTypes';

// The defaults a stored `config` is laid over, so members an older row lacks read as these.
const CONFIG_DEFAULTS = {
  enabled: true,
  focalLengthMm: 4,
  sensorWidthMm: 6.17,
  sensorHeightMm: 4.55,
  portType: 'flat',
  waterRefractiveIndex: 1.333,
  coverageVisible: true,
  fovConeVisible: true,
} as const;

/** At the vehicle's origin, looking straight down. */
export const DEFAULT_MOUNT: Readonly<MountTransform> = Object.freeze({ x: 0, y: 0, z: 0, headingDeg: 0, pitchDeg: -90, rollDeg: 0 });

const ROW_MEMBERS = new Set(['id', 'vehicleId', 'type', 'name', 'mountTransform']);

export function defaultCameraConfig(vehicleId: string): CameraConfig {
  return { id: crypto.randomUUID(), vehicleId, type: 'camera', name: 'Camera', ...CONFIG_DEFAULTS, mountTransform: { ...DEFAULT_MOUNT } };
}

export function cameraConfigFromRow(row: Row, vehicleLabel = String(row.vehicle_id)): CameraConfig {
  const config = parseStoredJson(row.config, 'config', vehicleLabel);
  const mount = parseStoredJson(row.mount_transform, 'mount_transform', vehicleLabel);
  return {
    ...CONFIG_DEFAULTS,
    ...(isPlainObject(config) ? config : {}),
    id: String(row.id),
    vehicleId: String(row.vehicle_id),
    type: 'camera',
    name: String(row.name),
    mountTransform: (isPlainObject(mount) ? mount : { ...DEFAULT_MOUNT }) as unknown as MountTransform,
  };
}

function configMembers(camera: CameraConfig): Record<string, unknown> {
  return Object.fromEntries(Object.entries(camera).filter(([key]) => !ROW_MEMBERS.has(key)));
}

/** The vehicle's camera, created with the defaults the first time it is asked for. */
export async function loadCameraConfig(vehicleId: string): Promise<CameraConfig> {
  return namingVehicle(
    async () => {
      const row = await dbSelectCameraSensor(vehicleId);
      if (row) return cameraConfigFromRow(row);
      const camera = defaultCameraConfig(vehicleId);
      const inserted = await insertOrFail(
        () =>
          dbInsertSensor({
        id: camera.id,
        vehicle_id: vehicleId,
        sensor_type: 'camera',
        name: camera.name,
        mount_transform: JSON.stringify(camera.mountTransform),
        config: JSON.stringify(configMembers(camera)),
          }),
        'Failed to create sensor.',
      );
      return cameraConfigFromRow(inserted);
    },
    () => vehicleName(vehicleId),
  );
}

/** Updates name, mount and config; members of the stored config this program does not know stay. */
export async function saveCameraConfig(camera: CameraConfig): Promise<void> {
  const stored = await dbSelectCameraSensor(camera.vehicleId);
  let kept: Record<string, unknown> = {};
  if (stored && stored.id === camera.id) {
    try {
      const parsed = JSON.parse(String(stored.config));
      if (isPlainObject(parsed)) kept = parsed;
    } catch {
      // A damaged config is replaced by the one being saved.
    }
  }
  await dbUpdateSensor({
    id: camera.id,
    name: camera.name,
    mount_transform: JSON.stringify(camera.mountTransform),
    config: JSON.stringify({ ...kept, ...configMembers(camera) }),
  });
}
