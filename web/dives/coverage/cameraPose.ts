import * as THREE from 'three';
import { orientationQuaternion } from '../../geo';

export interface Optics {
  focalLengthMm: number;
  sensorWidthMm: number;
  sensorHeightMm: number;
  portType: string;
  waterRefractiveIndex: number;
}

export interface Mount {
  x: number;
  y: number;
  z: number;
  headingDeg: number;
  pitchDeg: number;
  rollDeg: number;
}

export interface VehiclePose {
  position: [number, number, number];
  headingDeg: number;
  pitchDeg: number | null;
  rollDeg: number | null;
}

export const sensorHalfAngle = (size: number, focal: number): number => Math.atan(size / 2 / Math.max(focal, 1e-6));

/** A flat port bends rays towards the axis by Snell's law; a dome leaves them as they are. */
export function refractedHalfAngle(angle: number, portType: string, n: number): number {
  if (portType !== 'flat') return angle;
  return Math.asin(Math.min(1, Math.max(-1, Math.sin(angle) / n)));
}

/** The camera's position and orientation: the mount offset turned with the vehicle, then the mount's own turn. */
export function cameraPoseOnVehicle(vehicle: VehiclePose, mount: Mount): { position: [number, number, number]; quaternion: THREE.Quaternion } {
  const body = orientationQuaternion(vehicle.headingDeg, vehicle.pitchDeg ?? 0, vehicle.rollDeg ?? 0);
  const offset = new THREE.Vector3(mount.x, mount.y, mount.z).applyQuaternion(body);
  const [x, y, z] = vehicle.position;
  return {
    position: [x + offset.x, y + offset.y, z + offset.z],
    quaternion: body.multiply(orientationQuaternion(mount.headingDeg, mount.pitchDeg, mount.rollDeg)),
  };
}

/** The four image-corner directions in the camera's frame (looking along −z), top-left first. */
export function cameraCornerRays(optics: Optics): [number, number, number][] {
  const hx = sensorHalfAngle(optics.sensorWidthMm, optics.focalLengthMm);
  const hy = sensorHalfAngle(optics.sensorHeightMm, optics.focalLengthMm);
  const corners: [number, number][] = [[-1, 1], [1, 1], [-1, -1], [1, -1]];
  return corners.map(([sx, sy]) => {
    const a = new THREE.Vector3(sx * Math.tan(hx), sy * Math.tan(hy), -1).normalize();
    const t = Math.acos(Math.min(1, Math.max(-1, -a.z)));
    if (t < 1e-9) return [0, 0, -1];
    const bent = refractedHalfAngle(t, optics.portType, optics.waterRefractiveIndex);
    const h = Math.hypot(a.x, a.y);
    const dx = h > 1e-12 ? a.x / h : 0;
    const dy = h > 1e-12 ? a.y / h : 0;
    return [dx * Math.sin(bent), dy * Math.sin(bent), -Math.cos(bent)];
  });
}
