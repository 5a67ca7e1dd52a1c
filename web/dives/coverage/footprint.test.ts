import { describe, expect, it } from 'vitest';
import * as THREE from 'three';
import { createEnuProjector } from '../../geo';
import { sceneHeightToElevation } from '../worldFrames';
import { cameraCornerRays, cameraPoseOnVehicle, refractedHalfAngle, sensorHalfAngle, type Mount } from './cameraPose';
import { computeCameraFootprint, type SampleHeight } from './footprint';

const optics = (portType: string) => ({ focalLengthMm: 4, sensorWidthMm: 6.17, sensorHeightMm: 4.55, portType, waterRefractiveIndex: 1.333 });
const down: Mount = { x: 0, y: 0, z: 0, headingDeg: 0, pitchDeg: -90, rollDeg: 0 };
const pose = (position: [number, number, number], mount: Mount = down, headingDeg = 0) =>
  cameraPoseOnVehicle({ position, headingDeg, pitchDeg: null, rollDeg: null }, mount);
const flat: SampleHeight = () => 0;

// |x| and |z| of the corners of a camera straight down from 10 m, as the rays' own geometry gives them.
function expectedHalfExtents(portType: string): [number, number] {
  const tx = Math.tan(sensorHalfAngle(6.17, 4));
  const ty = Math.tan(sensorHalfAngle(4.55, 4));
  const bent = refractedHalfAngle(Math.atan(Math.hypot(tx, ty)), portType, 1.333);
  const azimuth = Math.atan2(ty, tx);
  return [10 * Math.tan(bent) * Math.cos(azimuth), 10 * Math.tan(bent) * Math.sin(azimuth)];
}

describe('computeCameraFootprint', () => {
  it('gives a footprint straight down that a flat port narrows against the same camera in air', () => {
    const water = computeCameraFootprint(pose([0, 10, 0]), optics('flat'), flat)!;
    const air = computeCameraFootprint(pose([0, 10, 0]), optics('none'), flat)!;
    const [wx, wz] = expectedHalfExtents('flat');
    // Top-left of the image is west and north (−z) of a camera facing north.
    const signs = [[-1, -1], [1, -1], [-1, 1], [1, 1]];
    water.corners.forEach(([x, y, z], i) => {
      expect(x).toBeCloseTo(signs[i][0] * wx, 3);
      expect(z).toBeCloseTo(signs[i][1] * wz, 3);
      expect(y).toBeCloseTo(0, 3);
    });
    expect(Math.abs(air.corners[0][0])).toBeCloseTo(10 * (6.17 / 2 / 4), 3);
    expect(Math.abs(air.corners[0][2])).toBeCloseTo(10 * (4.55 / 2 / 4), 3);
    expect(wx).toBeLessThan(Math.abs(air.corners[0][0]) - 0.5);
  });

  it('meets a 20 % slope seen 30° off vertical where the exact ray-plane crossing lies', () => {
    const slope: SampleHeight = (x) => 0.2 * x;
    const camera = pose([0, 10, 0], { ...down, pitchDeg: -60 }, 90);
    const footprint = computeCameraFootprint(camera, optics('flat'), slope)!;
    const exact = cameraCornerRays(optics('flat')).map((local) => {
      const d = new THREE.Vector3(...local).applyQuaternion(camera.quaternion);
      const c = (0.2 * camera.position[0] - camera.position[1]) / (d.y - 0.2 * d.x);
      return [camera.position[0] + d.x * c, camera.position[1] + d.y * c, camera.position[2] + d.z * c];
    });
    footprint.corners.forEach((corner, i) => corner.forEach((v, k) => expect(Math.abs(v - exact[i][k])).toBeLessThan(0.01)));
  });

  it('falls back on the level of the seabed under the camera where the rays leave the terrain', () => {
    const patch: SampleHeight = (x, z) => (Math.abs(x) < 1 && Math.abs(z) < 1 ? 0 : null);
    const footprint = computeCameraFootprint(pose([0, 10, 0]), optics('flat'), patch)!;
    const [wx, wz] = expectedHalfExtents('flat');
    for (const [x, y, z] of footprint.corners) {
      expect([Math.abs(x), y, Math.abs(z)]).toEqual([expect.closeTo(wx, 6), expect.closeTo(0, 6), expect.closeTo(wz, 6)]);
    }
  });

  it.each([
    ['a camera pointing up', pose([0, 10, 0], { ...down, pitchDeg: 90 }), flat],
    ['a camera below the seabed', pose([0, -5, 0]), flat],
    ['a camera at a non-finite position', pose([Number.NaN, 10, 0]), flat],
    ['a camera with no terrain anywhere', pose([0, 10, 0]), () => null],
  ] as const)('gives none for %s', (_name, camera, sampleHeight) => {
    expect(computeCameraFootprint(camera, optics('flat'), sampleHeight)).toBeNull();
  });
});

describe('sceneHeightToElevation', () => {
  it('reads the geodetic elevation of a scene point, not its frame height', () => {
    const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
    // About 10 km north of the origin, 100 m down: the tangent frame has fallen away from the ellipsoid there.
    const [x, y, z] = projector.toSceneLocal(5, 43 + 10000 / 111130, -100);
    expect(z).toBeLessThan(-9900);
    expect(y).toBeCloseTo(-107.8, 0);
    expect(sceneHeightToElevation(projector, x, z, y)).toBeCloseTo(-100, 2);
  });
});
