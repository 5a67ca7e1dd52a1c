import * as THREE from 'three';

// A chunk's triangles bucketed by the x/z cells they cover. Built in one pass over the
// index (far cheaper than a ray tree), so a chunk whose tree is still queued answers a
// ray by testing only the triangles under the ray's ground track.
interface CellGrid {
  minX: number;
  minZ: number;
  cell: number;
  cols: number;
  rows: number;
  /** Start of each cell's run in `triangles`; cols · rows + 1 entries. */
  starts: Uint32Array;
  triangles: Uint32Array;
  stamps: Uint32Array;
  stamp: number;
}

const grids = new WeakMap<THREE.BufferGeometry, CellGrid>();

const _inverse = new THREE.Matrix4();
const _ray = new THREE.Ray();
const _a = new THREE.Vector3();
const _b = new THREE.Vector3();
const _c = new THREE.Vector3();
const _point = new THREE.Vector3();
const _best = new THREE.Vector3();
const _world = new THREE.Vector3();

function buildGrid(geometry: THREE.BufferGeometry, box: THREE.Box3): CellGrid {
  const p = geometry.getAttribute('position') as THREE.BufferAttribute;
  const xyz = p.array;
  const stride = 3;
  const index = geometry.getIndex()?.array ?? null;
  const triCount = (index ? index.length : p.count) / 3;
  const spanX = Math.max(box.max.x - box.min.x, 1e-6);
  const spanZ = Math.max(box.max.z - box.min.z, 1e-6);
  // About two triangles a cell on a regular grid of heights.
  const side = Math.max(1, Math.round(Math.sqrt(triCount / 2)));
  const cell = Math.max(spanX, spanZ) / side;
  const cols = Math.max(1, Math.ceil(spanX / cell));
  const rows = Math.max(1, Math.ceil(spanZ / cell));
  const colOf = (x: number) => Math.min(cols - 1, Math.max(0, Math.floor((x - box.min.x) / cell)));
  const rowOf = (z: number) => Math.min(rows - 1, Math.max(0, Math.floor((z - box.min.z) / cell)));
  const ranges = new Int32Array(triCount * 4);
  const counts = new Uint32Array(cols * rows + 1);
  for (let t = 0; t < triCount; t++) {
    const i0 = (index ? index[3 * t] : 3 * t) * stride;
    const i1 = (index ? index[3 * t + 1] : 3 * t + 1) * stride;
    const i2 = (index ? index[3 * t + 2] : 3 * t + 2) * stride;
    const c0 = colOf(Math.min(xyz[i0], xyz[i1], xyz[i2]));
    const c1 = colOf(Math.max(xyz[i0], xyz[i1], xyz[i2]));
    const r0 = rowOf(Math.min(xyz[i0 + 2], xyz[i1 + 2], xyz[i2 + 2]));
    const r1 = rowOf(Math.max(xyz[i0 + 2], xyz[i1 + 2], xyz[i2 + 2]));
    ranges[4 * t] = c0;
    ranges[4 * t + 1] = c1;
    ranges[4 * t + 2] = r0;
    ranges[4 * t + 3] = r1;
    for (let r = r0; r <= r1; r++) for (let c = c0; c <= c1; c++) counts[r * cols + c + 1]++;
  }
  for (let k = 1; k < counts.length; k++) counts[k] += counts[k - 1];
  const starts = counts;
  const fill = counts.slice(0, cols * rows);
  const triangles = new Uint32Array(starts[cols * rows]);
  for (let t = 0; t < triCount; t++) {
    const c0 = ranges[4 * t];
    const c1 = ranges[4 * t + 1];
    const r0 = ranges[4 * t + 2];
    const r1 = ranges[4 * t + 3];
    for (let r = r0; r <= r1; r++) for (let c = c0; c <= c1; c++) triangles[fill[r * cols + c]++] = t;
  }
  return { minX: box.min.x, minZ: box.min.z, cell, cols, rows, starts, triangles, stamps: new Uint32Array(triCount), stamp: 0 };
}

/** Drops a chunk's cell grid once its ray tree exists. */
export function forgetCellGrid(geometry: THREE.BufferGeometry): void {
  grids.delete(geometry);
}

/**
 * The nearest hit of the caster's ray on a mesh without a ray tree, as three's own
 * test would give it (side, near and far honoured), walking the cells under the ray.
 * Only the nearest: every terrain ray wants the first hit alone.
 */
export function cellRaycast(mesh: THREE.Mesh, raycaster: THREE.Raycaster, hits: THREE.Intersection[]): void {
  const geometry = mesh.geometry;
  if (!geometry.boundingBox) geometry.computeBoundingBox();
  const box = geometry.boundingBox!;
  _inverse.copy(mesh.matrixWorld).invert();
  const ray = _ray.copy(raycaster.ray).applyMatrix4(_inverse);
  if (!ray.intersectsBox(box)) return;
  let grid = grids.get(geometry);
  if (!grid) {
    grid = buildGrid(geometry, box);
    grids.set(geometry, grid);
  }
  const material = Array.isArray(mesh.material) ? mesh.material[0] : mesh.material;
  const side = material?.side ?? THREE.FrontSide;
  const p = geometry.getAttribute('position') as THREE.BufferAttribute;
  const index = geometry.getIndex();
  const vertex = (i: number) => (index ? index.getX(i) : i);
  const { origin: o, direction: d } = ray;

  // The stretch of the ray over the grid's x/z rectangle.
  const x1 = grid.minX + grid.cols * grid.cell;
  const z1 = grid.minZ + grid.rows * grid.cell;
  let tMin = 0;
  let tMax = Infinity;
  for (const [q, v, lo, hi] of [
    [o.x, d.x, grid.minX, x1],
    [o.z, d.z, grid.minZ, z1],
  ] as const) {
    if (Math.abs(v) < 1e-12) {
      if (q < lo || q > hi) return;
    } else {
      const a = (lo - q) / v;
      const b = (hi - q) / v;
      tMin = Math.max(tMin, Math.min(a, b));
      tMax = Math.min(tMax, Math.max(a, b));
    }
  }
  if (tMin > tMax) return;

  const stamp = ++grid.stamp;
  if (stamp === 0xffffffff) grid.stamps.fill(0);
  const cellOf = (v: number, lo: number, n: number) => Math.min(n - 1, Math.max(0, Math.floor((v - lo) / grid.cell)));
  let c = cellOf(o.x + d.x * tMin, grid.minX, grid.cols);
  let r = cellOf(o.z + d.z * tMin, grid.minZ, grid.rows);
  const stepC = d.x > 0 ? 1 : -1;
  const stepR = d.z > 0 ? 1 : -1;
  const edgeT = (q: number, v: number, lo: number, i: number, step: number) =>
    Math.abs(v) < 1e-12 ? Infinity : (lo + (i + (step > 0 ? 1 : 0)) * grid.cell - q) / v;
  let tC = edgeT(o.x, d.x, grid.minX, c, stepC);
  let tR = edgeT(o.z, d.z, grid.minZ, r, stepR);
  const dtC = Math.abs(d.x) < 1e-12 ? Infinity : grid.cell / Math.abs(d.x);
  const dtR = Math.abs(d.z) < 1e-12 ? Infinity : grid.cell / Math.abs(d.z);
  let tEnter = tMin;
  let bestT = Infinity;
  let bestFace = -1;
  while (c >= 0 && r >= 0 && c < grid.cols && r < grid.rows && tEnter <= tMax && bestT >= tEnter) {
    const key = r * grid.cols + c;
    for (let k = grid.starts[key]; k < grid.starts[key + 1]; k++) {
      const t = grid.triangles[k];
      if (grid.stamps[t] === stamp) continue;
      grid.stamps[t] = stamp;
      _a.fromBufferAttribute(p, vertex(3 * t));
      _b.fromBufferAttribute(p, vertex(3 * t + 1));
      _c.fromBufferAttribute(p, vertex(3 * t + 2));
      const hit =
        side === THREE.BackSide ? ray.intersectTriangle(_c, _b, _a, true, _point) : ray.intersectTriangle(_a, _b, _c, side !== THREE.DoubleSide, _point);
      if (!hit) continue;
      const along = _world.copy(_point).sub(o).dot(d);
      if (along >= bestT) continue;
      const distance = _world.copy(_point).applyMatrix4(mesh.matrixWorld).distanceTo(raycaster.ray.origin);
      if (distance < raycaster.near || distance > raycaster.far) continue;
      bestT = along;
      bestFace = t;
      _best.copy(_point);
    }
    if (tC < tR) {
      tEnter = tC;
      tC += dtC;
      c += stepC;
    } else {
      tEnter = tR;
      tR += dtR;
      r += stepR;
    }
  }
  if (bestFace < 0) return;
  const point = _best.clone().applyMatrix4(mesh.matrixWorld);
  const distance = raycaster.ray.origin.distanceTo(point);
  const a = vertex(3 * bestFace);
  const b = vertex(3 * bestFace + 1);
  const cc = vertex(3 * bestFace + 2);
  const normal = new THREE.Vector3();
  THREE.Triangle.getNormal(_a.fromBufferAttribute(p, a), _b.fromBufferAttribute(p, b), _c.fromBufferAttribute(p, cc), normal);
  hits.push({ distance, point, object: mesh, face: { a, b, c: cc, normal, materialIndex: 0 }, faceIndex: bestFace });
}
