import type { ScreenBuffer } from './labelPlacement';

// A measurement's points projected to canvas pixels for its label's layout,
// which runs for every measurement each frame while the camera moves.

export interface ProjectedShape {
  /** The points as x, y, z runs. */
  xyz: Float64Array;
  /** The disc-carrying points as x, y, z runs, in vertex order: read in one sweep. */
  vertexXyz: Float64Array;
  vertices: readonly number[];
  /** 1 where a point is a vertex. */
  flags: Uint8Array;
  screen: ScreenBuffer;
}

export interface Projection {
  /** The camera's view-projection, column-major. */
  m: ArrayLike<number>;
  near: number;
  width: number;
  height: number;
}

/** Packs the coordinates the projection reads. */
export function packShape(points: readonly { x: number; y: number; z: number }[], vertices: readonly number[]) {
  const xyz = new Float64Array(points.length * 3);
  points.forEach((p, i) => {
    xyz[i * 3] = p.x;
    xyz[i * 3 + 1] = p.y;
    xyz[i * 3 + 2] = p.z;
  });
  const vertexXyz = new Float64Array(vertices.length * 3);
  vertices.forEach((v, k) => vertexXyz.set(xyz.subarray(v * 3, v * 3 + 3), k * 3));
  return { xyz, vertexXyz };
}

/** Projects every vertex into the screen buffer, at its point's index. */
export function projectVertices(e: ProjectedShape, p: Projection): void {
  const v = e.vertexXyz;
  const vertices = e.vertices;
  const s = e.screen;
  const m = p.m;
  for (let k = 0; k < vertices.length; k++) {
    const i = vertices[k];
    const x = v[k * 3];
    const y = v[k * 3 + 1];
    const z = v[k * 3 + 2];
    // Written out in both loops: as a function it stayed a call a point.
    const w = m[3] * x + m[7] * y + m[11] * z + m[15];
    // At or behind the near plane: off screen.
    if (w <= p.near) {
      s.onScreen[i] = 0;
      continue;
    }
    s.onScreen[i] = 1;
    s.x[i] = (((m[0] * x + m[4] * y + m[8] * z + m[12]) / w + 1) / 2) * p.width;
    s.y[i] = ((1 - (m[1] * x + m[5] * y + m[9] * z + m[13]) / w) / 2) * p.height;
    s.depth[i] = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
  }
}

/**
 * Projects the points strictly between two vertex indices, wrapping past the last as a closing
 * segment does; the vertices themselves are already projected.
 */
export function projectBetween(e: ProjectedShape, from: number, to: number, p: Projection): void {
  const n = e.flags.length;
  const xyz = e.xyz;
  const s = e.screen;
  const m = p.m;
  const steps = to >= from ? to - from : to + n - from;
  for (let k = 1, i = from + 1 === n ? 0 : from + 1; k < steps; k++, i = i + 1 === n ? 0 : i + 1) {
    if (e.flags[i]) continue;
    const x = xyz[i * 3];
    const y = xyz[i * 3 + 1];
    const z = xyz[i * 3 + 2];
    const w = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (w <= p.near) {
      s.onScreen[i] = 0;
      continue;
    }
    s.onScreen[i] = 1;
    s.x[i] = (((m[0] * x + m[4] * y + m[8] * z + m[12]) / w + 1) / 2) * p.width;
    s.y[i] = ((1 - (m[1] * x + m[5] * y + m[9] * z + m[13]) / w) / 2) * p.height;
    s.depth[i] = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
  }
}
