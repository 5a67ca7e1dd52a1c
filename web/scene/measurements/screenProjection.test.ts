import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { emptyAnchor, labelAnchor, type Rect, type XYZ } from './labelPlacement';
import { packShape, projectAndAnchor, projectBetween, type ProjectedShape, type Projection } from './screenProjection';

function shape(points: readonly XYZ[], vertices: number[]): ProjectedShape {
  const n = points.length;
  const flags = new Uint8Array(n);
  for (const v of vertices) flags[v] = 1;
  const screen = { x: new Float64Array(n), y: new Float64Array(n), depth: new Float64Array(n), onScreen: new Uint8Array(n) };
  return { ...packShape(points, vertices), vertexIndex: vertices, flags, screen };
}

function projection(position: [number, number, number]): { p: Projection; camera: THREE.PerspectiveCamera } {
  const camera = new THREE.PerspectiveCamera(50, 800 / 600, 1, 5000);
  camera.position.set(...position);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  const m = new THREE.Matrix4().multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
  return { p: { m: m.elements, near: camera.near, width: 800, height: 600 }, camera };
}

const VIEW: Rect = { x0: 0, y0: 0, x1: 800, y1: 600 };
const ring = (n: number, r: number, y = 0) => Array.from({ length: n }, (_, i) => ({ x: r * Math.cos((i / n) * 2 * Math.PI), y, z: r * Math.sin((i / n) * 2 * Math.PI) }));

describe('projectAndAnchor', () => {
  // The same anchor labelAnchor finds on the screen it projected, in every way a stretch can be cut.
  it.each([
    ['an open line in view', ring(8, 100), false, [0, 300, 400], VIEW],
    ['a closed ring in view', ring(8, 100), true, [0, 300, 400], VIEW],
    ['a ring through the near plane', ring(12, 600), true, [0, 20, 0.01], VIEW],
    ['a line with its first vertex behind the camera', ring(6, 900), false, [0, 30, 820], VIEW],
    ['a closed ring whose last vertex is behind the camera', [...ring(5, 100), { x: 0, y: 0, z: 2000 }], true, [0, 50, 900], VIEW],
    ['a ring clipped by a narrow free part', ring(10, 300), true, [0, 400, 500], { x0: 350, y0: 0, x1: 450, y1: 600 }],
    ['one point', [{ x: 0, y: 0, z: 0 }], false, [0, 300, 400], VIEW],
    ['two points closed', ring(2, 100), true, [0, 300, 400], VIEW],
    ['a line wholly outside the free part', ring(6, 50), false, [0, 300, 400], { x0: 0, y0: 0, x1: 10, y1: 10 }],
  ] as [string, XYZ[], boolean, [number, number, number], Rect][])('%s', (_, points, closed, position, free) => {
    const s = shape(points, points.map((__, i) => i));
    const { p } = projection(position);
    const fused = projectAndAnchor(s, p, closed, free, emptyAnchor());
    expect(fused).toEqual(labelAnchor(s.screen, s.vertexIndex, closed, free));
  });

  it('projects as three does, with points at or behind the near plane off screen', () => {
    const points = [{ x: 10, y: 0, z: 0 }, { x: -40, y: 5, z: 30 }, { x: 0, y: 0, z: 1000 }];
    const s = shape(points, [0, 1, 2]);
    const { p, camera } = projection([0, 100, 200]);
    projectAndAnchor(s, p, false, VIEW, emptyAnchor());
    for (const i of [0, 1]) {
      const ndc = new THREE.Vector3(points[i].x, points[i].y, points[i].z).project(camera);
      expect(s.screen.onScreen[i]).toBe(1);
      expect(s.screen.x[i]).toBeCloseTo(((ndc.x + 1) / 2) * 800, 6);
      expect(s.screen.y[i]).toBeCloseTo(((1 - ndc.y) / 2) * 600, 6);
      expect(s.screen.depth[i]).toBeCloseTo(ndc.z, 9);
    }
    expect(s.screen.onScreen[2]).toBe(0);
  });

  it('projects the inner points of a span, wrapping past the last', () => {
    const points = ring(6, 100);
    const s = shape(points, [1, 4]);
    const { p } = projection([0, 300, 400]);
    projectBetween(s, 4, 1, p);
    expect(Array.from(s.screen.onScreen)).toEqual([1, 0, 0, 0, 0, 1]);
  });
});
