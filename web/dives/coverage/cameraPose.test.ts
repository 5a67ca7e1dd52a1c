import { describe, expect, it } from 'vitest';
import { cameraCornerRays, cameraPoseOnVehicle } from './cameraPose';
import * as THREE from 'three';

const optics = (portType: string) => ({ focalLengthMm: 4, sensorWidthMm: 8, sensorHeightMm: 6, portType, waterRefractiveIndex: 1.34 });

describe('camera on a vehicle', () => {
  it('turns the mount offset with the vehicle and adds the mount turn', () => {
    const mount = { x: 0, y: 0, z: -1, headingDeg: 0, pitchDeg: -90, rollDeg: 0 };
    const pose = cameraPoseOnVehicle({ position: [10, -50, 0], headingDeg: 90, pitchDeg: null, rollDeg: null }, mount);
    // 1 m ahead of a vehicle heading east, looking straight down.
    expect(pose.position).toEqual([11, -50, 0].map((v) => expect.closeTo(v, 9)));
    const look = new THREE.Vector3(0, 0, -1).applyQuaternion(pose.quaternion);
    expect(look.y).toBeCloseTo(-1, 9);
  });

  it('gives four unit corner rays, narrowed by a flat port', () => {
    const dome = cameraCornerRays(optics('dome'));
    const flat = cameraCornerRays(optics('flat'));
    // Top-left first: x < 0, y > 0; half angles atan(1) and atan(0.75).
    expect(dome[0][0]).toBeLessThan(0);
    expect(dome[0][1]).toBeGreaterThan(0);
    expect(dome[0][0] / dome[0][2]).toBeCloseTo(1, 9);
    for (const r of [...dome, ...flat]) expect(Math.hypot(...r)).toBeCloseTo(1, 9);
    const offAxis = (r: number[]) => Math.acos(-r[2]);
    expect(Math.sin(offAxis(flat[3]))).toBeCloseTo(Math.sin(offAxis(dome[3])) / 1.34, 9);
  });
});
