import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { SegmentLine } from './trailLines';

const far = (x: number) => ({ x: 5000 + x, y: -1200, z: 8000 });

/** Whether a camera at (5000, 0, 8300) looking down at the trail's place would draw the line. */
function seen(line: THREE.LineSegments): boolean {
  const camera = new THREE.PerspectiveCamera(50, 1, 1, 100_000);
  camera.position.set(5000, 0, 8300);
  camera.lookAt(5000, -1200, 8000);
  camera.updateMatrixWorld();
  line.updateMatrixWorld();
  const frustum = new THREE.Frustum().setFromProjectionMatrix(new THREE.Matrix4().multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse));
  return frustum.intersectsObject(line);
}

describe('SegmentLine bounds', () => {
  it.each([
    ['a trail under the camera', [[far(0), far(10), far(20)]], 2, true],
    ['a trail far off the view', [[far(40_000), far(40_010)]], 3, false],
    ['exaggerated heights', [[far(0), far(5)]], 4, true],
  ])('%s', (_name, runs, exaggeration, visible) => {
    const line = new SegmentLine(new THREE.LineBasicMaterial(), 8);
    line.drawRuns(runs, exaggeration);
    const sphere = line.line.geometry.boundingSphere!;
    for (const p of runs.flat()) expect(sphere.containsPoint(new THREE.Vector3(p.x, p.y * exaggeration, p.z))).toBe(true);
    // The unused zeros of the buffer stay out: the layer's origin is far from any of these.
    expect(sphere.containsPoint(new THREE.Vector3(0, 0, 0))).toBe(false);
    expect(seen(line.line)).toBe(visible);
  });

  it('follows a redraw that moves or shortens the line, leaving the old tail out', () => {
    const line = new SegmentLine(new THREE.LineBasicMaterial(), 8);
    line.drawRuns([[far(40_000), far(40_010), far(40_020), far(40_030)]], 1);
    expect(seen(line.line)).toBe(false);
    line.drawPath([far(0), far(10)], false, 1);
    expect(seen(line.line)).toBe(true);
    expect(line.line.geometry.boundingSphere!.containsPoint(new THREE.Vector3(far(40_030).x, -1200, 8000))).toBe(false);
  });

  it('keeps its bounds right when a long route outgrows the buffer', () => {
    const line = new SegmentLine(new THREE.LineBasicMaterial(), 2);
    const points = Array.from({ length: 40 }, (_, i) => far(i * 100));
    line.drawPath(points, true, 1);
    for (const p of points) expect(line.line.geometry.boundingSphere!.containsPoint(new THREE.Vector3(p.x, p.y, p.z))).toBe(true);
  });
});
