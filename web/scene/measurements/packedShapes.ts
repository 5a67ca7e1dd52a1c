import type * as THREE from 'three';
import type { ProjectedShape } from './screenProjection';

// Every measurement's layout inputs and screen buffers in shared arrays, one
// after another: the layout reads all of them each frame while the camera
// moves, and hundreds of small arrays scattered over the heap cost it a cache
// miss at almost every step.

export interface PackedShape extends ProjectedShape {
  bounds: THREE.Sphere;
  /** Its place in the packed order; its bounds are spheres[slot * 4 …]. */
  slot: number;
}

/** Moves each shape's arrays into shared ones and points the shape at its part; returns the bounds as x, y, z, radius runs. */
export function packShapes(shapes: readonly PackedShape[]): Float64Array {
  let points = 0;
  let vertices = 0;
  for (const s of shapes) {
    points += s.flags.length;
    vertices += s.vertexIndex.length;
  }
  const xyz = new Float64Array(points * 3);
  const vertexXyz = new Float64Array(vertices * 3);
  const vertexIndex = new Int32Array(vertices);
  const flags = new Uint8Array(points);
  const x = new Float64Array(points);
  const y = new Float64Array(points);
  const depth = new Float64Array(points);
  const onScreen = new Uint8Array(points);
  const spheres = new Float64Array(shapes.length * 4);
  let p = 0;
  let v = 0;
  shapes.forEach((s, i) => {
    const n = s.flags.length;
    const nv = s.vertexIndex.length;
    xyz.set(s.xyz, p * 3);
    s.xyz = xyz.subarray(p * 3, (p + n) * 3);
    vertexXyz.set(s.vertexXyz, v * 3);
    s.vertexXyz = vertexXyz.subarray(v * 3, (v + nv) * 3);
    vertexIndex.set(s.vertexIndex, v);
    s.vertexIndex = vertexIndex.subarray(v, v + nv);
    flags.set(s.flags, p);
    s.flags = flags.subarray(p, p + n);
    // Written by every pass before it is read.
    s.screen = { x: x.subarray(p, p + n), y: y.subarray(p, p + n), depth: depth.subarray(p, p + n), onScreen: onScreen.subarray(p, p + n) };
    spheres[i * 4] = s.bounds.center.x;
    spheres[i * 4 + 1] = s.bounds.center.y;
    spheres[i * 4 + 2] = s.bounds.center.z;
    spheres[i * 4 + 3] = s.bounds.radius;
    s.slot = i;
    p += n;
    v += nv;
  });
  return spheres;
}
