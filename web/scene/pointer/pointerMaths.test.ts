import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { orientationQuaternion } from '../../geo';
import { headingPitchRollFromQuaternion, uniformScale } from './handleMaths';
import { cursorFor } from './cursorStyle';
import { jumpPivot, PivotGlide } from './pivotGlide';

describe('PivotGlide', () => {
  it('eases the target over 380 ms and carries the camera with it', () => {
    const glide = new PivotGlide();
    const target = new THREE.Vector3(0, 0, 0);
    const camera = new THREE.Vector3(0, 100, 100);
    glide.start(target, new THREE.Vector3(100, -50, 0), camera, 1000);
    glide.step(1190, target, camera);
    // t = 0.5: s = 1 − 0.125.
    expect(target.x).toBeCloseTo(87.5, 9);
    expect(camera.clone().sub(target).toArray()).toEqual([0, 100, 100].map((v) => expect.closeTo(v, 9)));
    glide.step(1380, target, camera);
    expect(target.toArray()).toEqual([100, -50, 0]);
    expect(glide.running).toBe(false);
    expect(glide.step(1400, target, camera)).toBe(false);
  });

  it('stops where it is when cancelled, and jumps at once for reduced motion', () => {
    const glide = new PivotGlide();
    const target = new THREE.Vector3();
    const camera = new THREE.Vector3(0, 10, 0);
    glide.start(target, new THREE.Vector3(10, 0, 0), camera, 0);
    glide.cancel();
    expect(glide.step(200, target, camera)).toBe(false);
    jumpPivot(target, new THREE.Vector3(10, -5, 0), camera);
    expect([target.toArray(), camera.toArray()]).toEqual([[10, -5, 0], [10, 5, 0]]);
  });
});

describe('model handles', () => {
  it.each([
    [0, 0, 0],
    [135, 10, -5],
    [270, -30, 20],
    [359, 5, 45],
  ])('heading %d, pitch %d, roll %d come back from the rotation', (h, p, r) => {
    const back = headingPitchRollFromQuaternion(orientationQuaternion(h, p, r));
    const wrapped = ((back.headingDeg % 360) + 360) % 360;
    expect([wrapped, back.pitchDeg, back.rollDeg]).toEqual([h, p, r].map((v) => expect.closeTo(v, 9)));
  });

  it.each([
    ['only y changed', { x: 1, y: 2.5, z: 1 }, 2.5],
    ['x ties with y', { x: 2, y: 0, z: 1 }, 2],
    ['y ties with z', { x: 1, y: 3, z: -1 }, 3],
    ['z moved most', { x: 1.1, y: 1.2, z: 0.2 }, 0.2],
  ])('uniform scale: %s', (_name, scale, expected) => {
    expect(uniformScale(1, scale)).toBe(expected);
  });

  it.each([
    [{ measuring: false, poiAdd: false, modelPlace: false, boatPlace: false }, 'default'],
    [{ measuring: true, poiAdd: false, modelPlace: false, boatPlace: false }, 'crosshair'],
    [{ measuring: false, poiAdd: true, modelPlace: false, boatPlace: false }, 'crosshair'],
    [{ measuring: false, poiAdd: false, modelPlace: true, boatPlace: false }, 'crosshair'],
    [{ measuring: false, poiAdd: false, modelPlace: false, boatPlace: true }, 'crosshair'],
  ])('cursor for %o is %s', (modes, cursor) => {
    expect(cursorFor(modes)).toBe(cursor);
  });
});
