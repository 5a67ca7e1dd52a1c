import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { headLiftPx, markerHeightPx, projectHeads } from './screenProjection';

function cameraAt(position: THREE.Vector3, target: THREE.Vector3) {
  const camera = new THREE.PerspectiveCamera(50, 1600 / 900, 1, 10_000);
  camera.position.copy(position);
  camera.lookAt(target);
  camera.updateMatrixWorld();
  return camera;
}

describe('projectHeads', () => {
  it('matches three.js projection, lifted to the head, and hides points behind the camera', () => {
    const camera = cameraAt(new THREE.Vector3(0, 200, 300), new THREE.Vector3(0, 0, 0));
    const vp = new THREE.Matrix4().multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
    const pts = [new THREE.Vector3(0, 0, 0), new THREE.Vector3(120, -40, 50), new THREE.Vector3(0, 400, 800)];
    const n = pts.length;
    const out = { x: new Float64Array(n), y: new Float64Array(n), depth: new Float64Array(n) };
    const lift = headLiftPx(camera, 900);
    projectHeads(vp, pts.map((p) => p.x), pts.map((p) => p.y), pts.map((p) => p.z), [0, 1, 2], 1600, 900, lift, out);
    for (const i of [0, 1]) {
      const ndc = pts[i].clone().project(camera);
      expect(out.x[i]).toBeCloseTo((ndc.x * 0.5 + 0.5) * 1600, 6);
      expect(out.y[i]).toBeCloseTo((0.5 - ndc.y * 0.5) * 900 - lift, 6);
      expect(out.depth[i]).toBeCloseTo(-pts[i].clone().applyMatrix4(camera.matrixWorldInverse).z, 6);
    }
    expect(Number.isNaN(out.x[2])).toBe(true);
  });

  it('keeps a pin the same height on screen at any distance', () => {
    const camera = cameraAt(new THREE.Vector3(0, 0, 10), new THREE.Vector3(0, 0, 0));
    const h = markerHeightPx(camera, 900);
    expect(h).toBeCloseTo((0.07 * (1 / Math.tan((25 * Math.PI) / 180)) * 900) / 2, 9);
    expect(headLiftPx(camera, 900)).toBeCloseTo(0.64 * h, 9);
  });
});
