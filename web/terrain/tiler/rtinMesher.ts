// Right-triangulated irregular network over one 65 x 65 tile: the error of
// every possible triangle once per tile, then one traversal per error level
// that numbers the vertices in the order they are first met and writes the
// triangles straight into reused scratch arrays.
import { CHUNK_GRID_SIZE } from '../terrainTypes';

const S = CHUNK_GRID_SIZE;
const MAX = S - 1;
const TRIANGLES = MAX * MAX * 2 - 2;
const PARENTS = TRIANGLES - MAX * MAX;

/** The (ax, ay, bx, by) of every triangle of the implicit binary tree, parents first. */
function triangleCoords(): Uint16Array {
  const coords = new Uint16Array(TRIANGLES * 4);
  for (let i = 0; i < TRIANGLES; i++) {
    let id = i + 2;
    let ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
    if (id & 1) {
      bx = by = cx = MAX;
    } else {
      ax = ay = cy = MAX;
    }
    while ((id >>= 1) > 1) {
      const mx = (ax + bx) >> 1;
      const my = (ay + by) >> 1;
      if (id & 1) {
        bx = ax; by = ay;
        ax = cx; ay = cy;
      } else {
        ax = bx; ay = by;
        bx = cx; by = cy;
      }
      cx = mx; cy = my;
    }
    coords.set([ax, ay, bx, by], i * 4);
  }
  return coords;
}

const BLOCKS = MAX / 2;

/**
 * Per middle of a parent's long edge, children first: that edge's ends, the
 * middle, and the middles of the long edges of the children of the one or two
 * triangles that share it (sample indices). Left out, as the errors walk them
 * in grid order: the smallest triangles' middles (the samples with one odd
 * coordinate, their edge along the odd axis) and the next smallest ones (both
 * coordinates odd, the edge a diagonal of a 2 x 2 block, the children's
 * middles the four next to it), whose diagonals are kept per block as the
 * step from the middle to one end.
 */
function parentTable(coords: Uint16Array): { parents: Uint16Array; diagonals: Int16Array } {
  const entries: number[] = [];
  const diagonals = new Int16Array(BLOCKS * BLOCKS);
  const at = new Map<number, number>();
  for (let i = PARENTS - 1; i >= 0; i--) {
    const k = i * 4;
    const ax = coords[k], ay = coords[k + 1], bx = coords[k + 2], by = coords[k + 3];
    const mx = (ax + bx) >> 1;
    const my = (ay + by) >> 1;
    const cx = mx + my - ay;
    const cy = my + ax - mx;
    const m = my * S + mx;
    if (mx & my & 1) {
      diagonals[(my >> 1) * BLOCKS + (mx >> 1)] = m - (ay * S + ax);
      continue;
    }
    const left = ((ay + cy) >> 1) * S + ((ax + cx) >> 1);
    const right = ((by + cy) >> 1) * S + ((bx + cx) >> 1);
    const o = at.get(m);
    if (o === undefined) {
      at.set(m, entries.length);
      entries.push(ay * S + ax, by * S + bx, m, left, right, left, right);
    } else {
      entries[o + 5] = left;
      entries[o + 6] = right;
    }
  }
  return { parents: Uint16Array.from(entries), diagonals };
}

// The traversal's tree in depth-first order, first child first (the tile's
// two halves, then each triangle's children across its long edge's middle):
// the walk reads it front to back, one node after another, and jumps past a
// subtree it keeps whole. Per node: the middle of its long edge a-b, its
// corners a, b, c (sample indices) and the node after its subtree. A leaf's
// middle is NO_SPLIT, whose error is below any maximum.
const NO_SPLIT = S * S;
const MIDDLE = 0, A = 1, B = 2, C = 3, AFTER = 4, STRIDE = 5;
const NODES = 2 * (TRIANGLES + 2) - 2;
const tree = new Uint16Array(STRIDE * NODES);
(function build(): void {
  let next = 0;
  const add = (ax: number, ay: number, bx: number, by: number, cx: number, cy: number): void => {
    const o = STRIDE * next++;
    const mx = (ax + bx) >> 1;
    const my = (ay + by) >> 1;
    tree[o + A] = ay * S + ax;
    tree[o + B] = by * S + bx;
    tree[o + C] = cy * S + cx;
    tree[o + MIDDLE] = NO_SPLIT;
    if (Math.abs(ax - cx) + Math.abs(ay - cy) > 1) {
      tree[o + MIDDLE] = my * S + mx;
      add(cx, cy, ax, ay, mx, my);
      add(bx, by, cx, cy, mx, my);
    }
    tree[o + AFTER] = next;
  };
  add(0, 0, MAX, MAX, MAX, 0);
  add(MAX, MAX, 0, 0, 0, MAX);
})();

export class RtinMesher {
  readonly #table = parentTable(triangleCoords());
  readonly #errors = new Float32Array(NO_SPLIT + 1).fill(-Infinity, NO_SPLIT);
  /** sample index -> vertex number + 1 of the last mesh; 0 where the sample is not a vertex */
  readonly vertexOf = new Int32Array(S * S);
  /** sample index of each vertex of the last mesh */
  readonly vertexSample = new Int32Array(S * S);
  /** vertex triples of the last mesh, a, c, b: rows run north, which is scene −z, so they face up */
  readonly triangles = new Uint32Array(MAX * MAX * 2 * 3);
  vertexCount = 0;
  triangleCount = 0;

  /** Errors of every triangle of a tile's heights, children before parents. */
  prepare(heights: Float32Array): void {
    const errors = this.#errors;
    for (let j = 0; j < S; j++) {
      // even rows: middles at odd columns between their row neighbours; odd rows: at even columns between the rows
      const odd = j & 1;
      const step = odd ? S : 1;
      for (let k = j * S + 1 - odd, end = j * S + S; k < end; k += 2) {
        errors[k] = Math.abs((heights[k - step] + heights[k + step]) / 2 - heights[k]);
      }
    }
    const diagonals = this.#table.diagonals;
    for (let j = 1, block = 0; j < S; j += 2) {
      for (let k = j * S + 1, end = j * S + S; k < end; k += 2, block++) {
        const d = diagonals[block];
        let e = Math.abs((heights[k - d] + heights[k + d]) / 2 - heights[k]);
        const c1 = errors[k - 1];
        const c2 = errors[k + 1];
        const c3 = errors[k - S];
        const c4 = errors[k + S];
        if (c1 > e) e = c1;
        if (c2 > e) e = c2;
        if (c3 > e) e = c3;
        if (c4 > e) e = c4;
        errors[k] = e;
      }
    }
    const table = this.#table.parents;
    for (let o = 0; o < table.length; o += 7) {
      const m = table[o + 2];
      let e = Math.abs((heights[table[o]] + heights[table[o + 1]]) / 2 - heights[m]);
      const c1 = errors[table[o + 3]];
      const c2 = errors[table[o + 4]];
      const c3 = errors[table[o + 5]];
      const c4 = errors[table[o + 6]];
      if (c1 > e) e = c1;
      if (c2 > e) e = c2;
      if (c3 > e) e = c3;
      if (c4 > e) e = c4;
      errors[m] = e;
    }
  }

  /** The mesh at a maximum error, depth first, first child first; a negative error keeps every sample. */
  mesh(maxError: number): void {
    const errors = this.#errors;
    const vertexOf = this.vertexOf.fill(0);
    const vertexSample = this.vertexSample;
    const triangles = this.triangles;
    let vertices = 0;
    let t = 0;
    for (let o = 0; o < STRIDE * NODES; ) {
      if (errors[tree[o + MIDDLE]] > maxError) {
        o += STRIDE;
        continue;
      }
      const a = tree[o + A];
      const b = tree[o + B];
      const c = tree[o + C];
      let va = vertexOf[a];
      if (va === 0) { vertexSample[vertices] = a; vertexOf[a] = va = ++vertices; }
      let vb = vertexOf[b];
      if (vb === 0) { vertexSample[vertices] = b; vertexOf[b] = vb = ++vertices; }
      let vc = vertexOf[c];
      if (vc === 0) { vertexSample[vertices] = c; vertexOf[c] = vc = ++vertices; }
      triangles[t] = va - 1;
      triangles[t + 1] = vc - 1;
      triangles[t + 2] = vb - 1;
      t += 3;
      o = STRIDE * tree[o + AFTER];
    }
    this.vertexCount = vertices;
    this.triangleCount = t / 3;
  }
}
