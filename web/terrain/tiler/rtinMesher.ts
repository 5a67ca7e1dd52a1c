// Right-triangulated irregular network over one 65 x 65 tile: the error of
// every possible triangle once per tile, then one traversal per error level
// that numbers the vertices in the order they are first met and writes the
// triangles straight into reused scratch arrays.
import { CHUNK_GRID_SIZE } from '../terrainTypes';

const S = CHUNK_GRID_SIZE;
const MAX = S - 1;
const TRIANGLES = MAX * MAX * 2 - 2;
const PARENTS = TRIANGLES - MAX * MAX;

/** The (ax, ay, bx, by) of every triangle of the implicit binary tree, leaves last. */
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

/**
 * Per triangle, children first: its long edge's ends, the middle of that edge
 * and, for parents, the middles of its two children's long edges (sample indices).
 */
function errorTable(coords: Uint16Array): Int32Array {
  const table = new Int32Array(TRIANGLES * 5);
  for (let i = TRIANGLES - 1, o = 0; i >= 0; i--, o += 5) {
    const k = i * 4;
    const ax = coords[k], ay = coords[k + 1], bx = coords[k + 2], by = coords[k + 3];
    const mx = (ax + bx) >> 1;
    const my = (ay + by) >> 1;
    const cx = mx + my - ay;
    const cy = my + ax - mx;
    table[o] = ay * S + ax;
    table[o + 1] = by * S + bx;
    table[o + 2] = my * S + mx;
    table[o + 3] = ((ay + cy) >> 1) * S + ((ax + cx) >> 1);
    table[o + 4] = ((by + cy) >> 1) * S + ((bx + cx) >> 1);
  }
  return table;
}

// The traversal's tree in heap order: triangle id's children are 2 id (met
// first) and 2 id + 1; ids 2 and 3 are the tile's two halves, 3 met second.
// Per id: its corners a, b, c and the middle of its long edge a-b (sample indices).
const IDS = 2 * (TRIANGLES + 2);
const cornerA = new Int32Array(IDS);
const cornerB = new Int32Array(IDS);
const cornerC = new Int32Array(IDS);
const middle = new Int32Array(IDS);
let firstLeaf = IDS;
(function build(): void {
  const at: number[] = [2, 0, 0, MAX, MAX, MAX, 0, 3, MAX, MAX, 0, 0, 0, MAX];
  while (at.length > 0) {
    const [id, ax, ay, bx, by, cx, cy] = at.splice(at.length - 7, 7);
    const mx = (ax + bx) >> 1;
    const my = (ay + by) >> 1;
    cornerA[id] = ay * S + ax;
    cornerB[id] = by * S + bx;
    cornerC[id] = cy * S + cx;
    middle[id] = my * S + mx;
    if (Math.abs(ax - cx) + Math.abs(ay - cy) > 1) {
      at.push(2 * id, cx, cy, ax, ay, mx, my, 2 * id + 1, bx, by, cx, cy, mx, my);
    } else if (id < firstLeaf) {
      firstLeaf = id;
    }
  }
})();

export class RtinMesher {
  readonly #table = errorTable(triangleCoords());
  readonly #errors = new Float32Array(S * S);
  /** sample index -> vertex number + 1 of the last mesh; 0 where the sample is not a vertex */
  readonly vertexOf = new Int32Array(S * S);
  /** sample index of each vertex of the last mesh */
  readonly vertexSample = new Int32Array(S * S);
  /** vertex triples of the last mesh, in the mesher's winding */
  readonly triangles = new Uint32Array(MAX * MAX * 2 * 3);
  vertexCount = 0;
  triangleCount = 0;
  readonly #stack = new Int32Array(64);

  /** Errors of every triangle of a tile's heights, children before parents. */
  prepare(heights: Float32Array): void {
    const table = this.#table;
    const errors = this.#errors.fill(0);
    const leaves = (TRIANGLES - PARENTS) * 5;
    for (let o = 0; o < leaves; o += 5) {
      const m = table[o + 2];
      const e = Math.abs((heights[table[o]] + heights[table[o + 1]]) / 2 - heights[m]);
      if (e > errors[m]) errors[m] = e;
    }
    for (let o = leaves; o < TRIANGLES * 5; o += 5) {
      const m = table[o + 2];
      let e = Math.abs((heights[table[o]] + heights[table[o + 1]]) / 2 - heights[m]);
      const left = errors[table[o + 3]];
      const right = errors[table[o + 4]];
      if (errors[m] > e) e = errors[m];
      if (left > e) e = left;
      if (right > e) e = right;
      errors[m] = e;
    }
  }

  /** The mesh at a maximum error, depth first, first child first; a negative error keeps every sample. */
  mesh(maxError: number): void {
    const errors = this.#errors;
    const vertexOf = this.vertexOf.fill(0);
    const vertexSample = this.vertexSample;
    const triangles = this.triangles;
    const stack = this.#stack;
    let vertices = 0;
    let t = 0;
    let top = 0;
    stack[top++] = 3;
    stack[top++] = 2;
    while (top > 0) {
      const id = stack[--top];
      if (id < firstLeaf && errors[middle[id]] > maxError) {
        // the second child goes under the first, so the first is met first
        stack[top++] = 2 * id + 1;
        stack[top++] = 2 * id;
        continue;
      }
      const a = cornerA[id];
      const b = cornerB[id];
      const c = cornerC[id];
      if (vertexOf[a] === 0) { vertexSample[vertices] = a; vertexOf[a] = ++vertices; }
      if (vertexOf[b] === 0) { vertexSample[vertices] = b; vertexOf[b] = ++vertices; }
      if (vertexOf[c] === 0) { vertexSample[vertices] = c; vertexOf[c] = ++vertices; }
      triangles[t++] = vertexOf[a] - 1;
      triangles[t++] = vertexOf[b] - 1;
      triangles[t++] = vertexOf[c] - 1;
    }
    this.vertexCount = vertices;
    this.triangleCount = t / 3;
  }
}
