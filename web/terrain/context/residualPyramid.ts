// Inverse-distance weighting over many residual nodes at O(log blocks) a query:
// 4 × 4 leaf blocks merged 2 × 2 per level, each block carrying its moments
// about its centre so a far block counts through a second-order expansion.

// Per-block fields, one stride of a flat array.
const N = 0, CX = 1, CZ = 2, SR = 3, MINX = 4, MAXX = 5, MINZ = 6, MAXZ = 7;
const MX = 8, MZ = 9, QXX = 10, QXZ = 11, QZZ = 12, RXX = 13, RXZ = 14, RZZ = 15, RHO2 = 16;
const STRIDE = 17;
export const LEAF_SIDE = 4;

export interface ResidualNodes {
  /** sub-grid columns and rows; node (c, r) at index r × width + c */
  width: number;
  height: number;
  x: Float64Array;
  z: Float64Array;
  r: Float64Array;
  /** 1 where the node has a residual */
  present: Uint8Array;
}

export interface ResidualPyramid {
  levels: { width: number; height: number; offset: number }[];
  levelWidth: Int32Array;
  levelHeight: Int32Array;
  levelOffset: Int32Array;
  blocks: Float64Array;
  /** leaf nodes grouped by leaf block: block b owns leafX[leafStart[b] .. leafStart[b + 1]) */
  leafStart: Uint32Array;
  leafX: Float64Array;
  leafZ: Float64Array;
  leafR: Float64Array;
}

function finishRadius(b: Float64Array, o: number): void {
  const hx = Math.max(b[o + CX] - b[o + MINX], b[o + MAXX] - b[o + CX]);
  const hz = Math.max(b[o + CZ] - b[o + MINZ], b[o + MAXZ] - b[o + CZ]);
  b[o + RHO2] = hx * hx + hz * hz;
}

export function buildResidualPyramid(nodes: ResidualNodes): ResidualPyramid {
  const lw = Math.ceil(nodes.width / LEAF_SIDE);
  const lh = Math.ceil(nodes.height / LEAF_SIDE);
  const levels = [{ width: lw, height: lh, offset: 0 }];
  let total = lw * lh;
  for (let w = lw, h = lh; w > 1 || h > 1; ) {
    w = Math.ceil(w / 2);
    h = Math.ceil(h / 2);
    levels.push({ width: w, height: h, offset: total });
    total += w * h;
  }
  const blocks = new Float64Array(total * STRIDE);
  const leafStart = new Uint32Array(lw * lh + 1);
  let count = 0;
  for (let i = 0; i < nodes.present.length; i++) count += nodes.present[i];
  const leafX = new Float64Array(count);
  const leafZ = new Float64Array(count);
  const leafR = new Float64Array(count);

  let k = 0;
  for (let by = 0; by < lh; by++) {
    for (let bx = 0; bx < lw; bx++) {
      const b = by * lw + bx;
      leafStart[b] = k;
      const start = k;
      const r1 = Math.min((by + 1) * LEAF_SIDE, nodes.height);
      const c1 = Math.min((bx + 1) * LEAF_SIDE, nodes.width);
      for (let r = by * LEAF_SIDE; r < r1; r++) {
        for (let c = bx * LEAF_SIDE; c < c1; c++) {
          const i = r * nodes.width + c;
          if (!nodes.present[i]) continue;
          leafX[k] = nodes.x[i];
          leafZ[k] = nodes.z[i];
          leafR[k] = nodes.r[i];
          k++;
        }
      }
      const n = k - start;
      if (n === 0) continue;
      const o = b * STRIDE;
      let sx = 0, sz = 0, sr = 0;
      let minX = Infinity, maxX = -Infinity, minZ = Infinity, maxZ = -Infinity;
      for (let j = start; j < k; j++) {
        sx += leafX[j];
        sz += leafZ[j];
        sr += leafR[j];
        minX = Math.min(minX, leafX[j]);
        maxX = Math.max(maxX, leafX[j]);
        minZ = Math.min(minZ, leafZ[j]);
        maxZ = Math.max(maxZ, leafZ[j]);
      }
      const cx = sx / n, cz = sz / n;
      let mx = 0, mz = 0, qxx = 0, qxz = 0, qzz = 0, rxx = 0, rxz = 0, rzz = 0;
      for (let j = start; j < k; j++) {
        const dx = leafX[j] - cx, dz = leafZ[j] - cz, rv = leafR[j];
        mx += dx * rv;
        mz += dz * rv;
        qxx += dx * dx;
        qxz += dx * dz;
        qzz += dz * dz;
        rxx += dx * dx * rv;
        rxz += dx * dz * rv;
        rzz += dz * dz * rv;
      }
      blocks.set([n, cx, cz, sr, minX, maxX, minZ, maxZ, mx, mz, qxx, qxz, qzz, rxx, rxz, rzz, 0], o);
      finishRadius(blocks, o);
    }
  }
  leafStart[lw * lh] = k;

  for (let l = 1; l < levels.length; l++) {
    const child = levels[l - 1];
    const parent = levels[l];
    for (let py = 0; py < parent.height; py++) {
      for (let px = 0; px < parent.width; px++) {
        const o = (parent.offset + py * parent.width + px) * STRIDE;
        const kids: number[] = [];
        let n = 0, sx = 0, sz = 0;
        for (let j = 0; j < 4; j++) {
          const cx = 2 * px + (j & 1), cy = 2 * py + (j >> 1);
          if (cx >= child.width || cy >= child.height) continue;
          const co = (child.offset + cy * child.width + cx) * STRIDE;
          const cn = blocks[co + N];
          if (cn === 0) continue;
          kids.push(co);
          n += cn;
          sx += cn * blocks[co + CX];
          sz += cn * blocks[co + CZ];
        }
        if (n === 0) continue;
        const pcx = sx / n, pcz = sz / n;
        blocks[o + N] = n;
        blocks[o + CX] = pcx;
        blocks[o + CZ] = pcz;
        blocks[o + MINX] = blocks[o + MINZ] = Infinity;
        blocks[o + MAXX] = blocks[o + MAXZ] = -Infinity;
        for (const co of kids) {
          const cn = blocks[co + N], csr = blocks[co + SR], cmx = blocks[co + MX], cmz = blocks[co + MZ];
          const wx = blocks[co + CX] - pcx, wz = blocks[co + CZ] - pcz;
          blocks[o + SR] += csr;
          blocks[o + MINX] = Math.min(blocks[o + MINX], blocks[co + MINX]);
          blocks[o + MAXX] = Math.max(blocks[o + MAXX], blocks[co + MAXX]);
          blocks[o + MINZ] = Math.min(blocks[o + MINZ], blocks[co + MINZ]);
          blocks[o + MAXZ] = Math.max(blocks[o + MAXZ], blocks[co + MAXZ]);
          blocks[o + MX] += cmx + wx * csr;
          blocks[o + MZ] += cmz + wz * csr;
          blocks[o + QXX] += blocks[co + QXX] + cn * wx * wx;
          blocks[o + QXZ] += blocks[co + QXZ] + cn * wx * wz;
          blocks[o + QZZ] += blocks[co + QZZ] + cn * wz * wz;
          blocks[o + RXX] += blocks[co + RXX] + 2 * wx * cmx + csr * wx * wx;
          blocks[o + RXZ] += blocks[co + RXZ] + wx * cmz + wz * cmx + csr * wx * wz;
          blocks[o + RZZ] += blocks[co + RZZ] + 2 * wz * cmz + csr * wz * wz;
        }
        finishRadius(blocks, o);
      }
    }
  }
  return {
    levels,
    levelWidth: Int32Array.from(levels, (l) => l.width),
    levelHeight: Int32Array.from(levels, (l) => l.height),
    levelOffset: Int32Array.from(levels, (l) => l.offset),
    blocks,
    leafStart,
    leafX,
    leafZ,
    leafR,
  };
}

/** Reusable walk stack: (level, block index) pairs. */
export type WalkStack = Int32Array;

export function walkStack(pyramid: ResidualPyramid): WalkStack {
  return new Int32Array(2 * (3 * pyramid.levels.length + 4));
}

export function interpolateResidual(
  pyramid: ResidualPyramid,
  x: number,
  z: number,
  power = 2,
  theta = 0.25,
  stack: WalkStack = walkStack(pyramid),
): number {
  const { levels, levelWidth, levelHeight, levelOffset, blocks, leafStart, leafX, leafZ, leafR } = pyramid;
  const theta2 = theta * theta;
  const quadratic = power === 2;
  let weights = 0;
  let weighted = 0;
  let top = 0;
  if (blocks[levelOffset[levels.length - 1] * STRIDE + N] === 0) return 0;
  stack[top++] = levels.length - 1;
  stack[top++] = 0;
  while (top > 0) {
    const index = stack[--top];
    const level = stack[--top];
    const o = (levelOffset[level] + index) * STRIDE;
    const n = blocks[o + N];
    const g = x - blocks[o + CX];
    const b = z - blocks[o + CZ];
    const u = g * g + b * b;
    if (blocks[o + RHO2] < theta2 * u) {
      const nu = quadratic ? u : Math.pow(u, power / 2);
      const R = 1 / (nu + 1e-6);
      let E: number, T: number;
      if (quadratic) {
        E = 2 * R * R;
        T = 4 * R * R * R;
      } else {
        E = ((power * nu) / u) * R * R;
        T = -((power * nu) / (u * u)) * R * R * (power / 2 - 1 - power * nu * R);
      }
      const qxx = blocks[o + QXX], qxz = blocks[o + QXZ], qzz = blocks[o + QZZ];
      const rxx = blocks[o + RXX], rxz = blocks[o + RXZ], rzz = blocks[o + RZZ];
      const I = g * g * qxx + 2 * g * b * qxz + b * b * qzz;
      const A = g * g * rxx + 2 * g * b * rxz + b * b * rzz;
      weights += n * R + T * I - 0.5 * E * (qxx + qzz);
      weighted += R * blocks[o + SR] + E * (g * blocks[o + MX] + b * blocks[o + MZ]) + T * A - 0.5 * E * (rxx + rzz);
    } else if (level === 0) {
      for (let j = leafStart[index], end = leafStart[index + 1]; j < end; j++) {
        const dx = x - leafX[j], dz = z - leafZ[j];
        const d2 = dx * dx + dz * dz;
        const w = 1 / ((quadratic ? d2 : Math.pow(d2, power / 2)) + 1e-6);
        weights += w;
        weighted += w * leafR[j];
      }
    } else {
      const width = levelWidth[level];
      const childWidth = levelWidth[level - 1], childHeight = levelHeight[level - 1], childOffset = levelOffset[level - 1];
      const px = index % width, py = (index - px) / width;
      for (let j = 0; j < 4; j++) {
        const cx = 2 * px + (j & 1), cy = 2 * py + (j >> 1);
        if (cx >= childWidth || cy >= childHeight) continue;
        const child = cy * childWidth + cx;
        // empty blocks never reach the stack
        if (blocks[(childOffset + child) * STRIDE + N] === 0) continue;
        stack[top++] = level - 1;
        stack[top++] = child;
      }
    }
  }
  return weights > 0 ? weighted / weights : 0;
}
