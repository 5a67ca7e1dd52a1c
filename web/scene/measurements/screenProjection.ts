import type { ScreenBuffer } from './labelPlacement';

// A measurement's points projected to canvas pixels for its label's layout,
// which runs for every measurement each frame while the camera moves.

export interface ProjectedShape {
  /** The points as x, y, z runs. */
  xyz: Float64Array;
  /** The disc-carrying points as x, y, z runs, in vertex order: read in one sweep. */
  vertexXyz: Float64Array;
  /** Indices of the disc-carrying points. */
  vertexIndex: ArrayLike<number>;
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
  const vertices = e.vertexIndex;
  const { x: sx, y: sy, depth: sd, onScreen } = e.screen;
  // In locals: stores into the typed arrays would otherwise reload the matrix a point.
  const m = p.m;
  const m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6], m7 = m[7];
  const m8 = m[8], m9 = m[9], m10 = m[10], m11 = m[11], m12 = m[12], m13 = m[13], m14 = m[14], m15 = m[15];
  const near = p.near;
  const width = p.width;
  const height = p.height;
  for (let k = 0, n = vertices.length; k < n; k++) {
    const i = vertices[k];
    const x = v[k * 3];
    const y = v[k * 3 + 1];
    const z = v[k * 3 + 2];
    // Written out in both loops: as a function it stayed a call a point.
    const w = m3 * x + m7 * y + m11 * z + m15;
    // At or behind the near plane: off screen.
    if (w <= near) {
      onScreen[i] = 0;
      continue;
    }
    onScreen[i] = 1;
    sx[i] = (((m0 * x + m4 * y + m8 * z + m12) / w + 1) / 2) * width;
    sy[i] = ((1 - (m1 * x + m5 * y + m9 * z + m13) / w) / 2) * height;
    sd[i] = (m2 * x + m6 * y + m10 * z + m14) / w;
  }
}

/**
 * Projects the points strictly between two vertex indices, wrapping past the last as a closing
 * segment does; the vertices themselves are already projected.
 */
export function projectBetween(e: ProjectedShape, from: number, to: number, p: Projection): void {
  const n = e.flags.length;
  const flags = e.flags;
  const xyz = e.xyz;
  const { x: sx, y: sy, depth: sd, onScreen } = e.screen;
  const m = p.m;
  const m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6], m7 = m[7];
  const m8 = m[8], m9 = m[9], m10 = m[10], m11 = m[11], m12 = m[12], m13 = m[13], m14 = m[14], m15 = m[15];
  const near = p.near;
  const width = p.width;
  const height = p.height;
  const steps = to >= from ? to - from : to + n - from;
  for (let k = 1, i = from + 1 === n ? 0 : from + 1; k < steps; k++, i = i + 1 === n ? 0 : i + 1) {
    if (flags[i]) continue;
    const x = xyz[i * 3];
    const y = xyz[i * 3 + 1];
    const z = xyz[i * 3 + 2];
    const w = m3 * x + m7 * y + m11 * z + m15;
    if (w <= near) {
      onScreen[i] = 0;
      continue;
    }
    onScreen[i] = 1;
    sx[i] = (((m0 * x + m4 * y + m8 * z + m12) / w + 1) / 2) * width;
    sy[i] = ((1 - (m1 * x + m5 * y + m9 * z + m13) / w) / 2) * height;
    sd[i] = (m2 * x + m6 * y + m10 * z + m14) / w;
  }
}
