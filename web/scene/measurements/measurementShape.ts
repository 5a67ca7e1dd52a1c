import * as THREE from 'three';
import { Line2 } from 'three/examples/jsm/lines/Line2.js';
import { LineGeometry } from 'three/examples/jsm/lines/LineGeometry.js';
import { LineMaterial } from 'three/examples/jsm/lines/LineMaterial.js';
import type { XYZ } from './labelPlacement';

// The drawn parts of a measurement: its colours, area fill and wide selected line.

export const MEASUREMENT_COLOUR = 0xc8d3db;
export const LINE_OPACITY = 0.85;
export const FILL_OPACITY = 0.16;
export const WIDE_LINE_PX = 2.5;
export const WIDE_LINE_OPACITY = 0.95;

export function outlinePoints(points: readonly XYZ[], closed: boolean): THREE.Vector3[] {
  const out = points.map((p) => new THREE.Vector3(p.x, p.y, p.z));
  if (closed && points.length >= 3) out.push(out[0].clone());
  return out;
}

/** The area's triangles on the horizontal plane, as indices into points; none for an open line. */
export function fillTriangles(points: readonly XYZ[], closed: boolean): number[] {
  if (!closed || points.length < 3) return [];
  return THREE.ShapeUtils.triangulateShape(points.map((p) => new THREE.Vector2(p.x, p.z)), []).flat();
}

/** The area's fill, triangulated on the horizontal plane and lifted back to the 3D points. */
export function areaFill(points: readonly XYZ[], closed: boolean, triangles = fillTriangles(points, closed)): THREE.Mesh | null {
  if (triangles.length === 0) return null;
  const positions = new Float32Array(points.flatMap((p) => [p.x, p.y, p.z]));
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
  geometry.setIndex(triangles);
  geometry.computeVertexNormals();
  const material = new THREE.MeshBasicMaterial({
    color: MEASUREMENT_COLOUR,
    transparent: true,
    opacity: FILL_OPACITY,
    depthWrite: false,
    side: THREE.DoubleSide,
    // One colour at one opacity blends the same in any order: three's back-then-front passes
    // would only add a draw and a program switch every frame.
    forceSinglePass: true,
  });
  const mesh = new THREE.Mesh(geometry, material);
  mesh.renderOrder = 9;
  return mesh;
}

export function wideLine(points: readonly XYZ[], closed: boolean, colour: THREE.ColorRepresentation, width: number, height: number): Line2 {
  const geometry = new LineGeometry();
  geometry.setPositions(outlinePoints(points, closed).flatMap((v) => [v.x, v.y, v.z]));
  const material = new LineMaterial({
    color: colour,
    linewidth: WIDE_LINE_PX,
    worldUnits: false,
    transparent: true,
    opacity: WIDE_LINE_OPACITY,
  });
  material.resolution.set(Math.max(1, width), Math.max(1, height));
  const line = new Line2(geometry, material);
  line.renderOrder = 10;
  line.frustumCulled = false;
  return line;
}

export function disposeDrawn(object: THREE.Line | THREE.Mesh | Line2 | null): void {
  if (!object) return;
  object.removeFromParent();
  object.geometry.dispose();
  (object.material as THREE.Material).dispose();
}
