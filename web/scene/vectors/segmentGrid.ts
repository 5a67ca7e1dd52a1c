import * as THREE from 'three';

/**
 * A flat grid over a layer's segments (a dot is a segment of no length) in x and z, so a hover
 * tests only the segments near the stretch of ray that crosses the layer's height band instead
 * of every vertex of a large shapefile.
 */
export class SegmentGrid {
  readonly #a: Float32Array;
  readonly #b: Float32Array;
  readonly #features: Int32Array;
  readonly #minX: number;
  readonly #minZ: number;
  readonly #minY: number;
  readonly #maxY: number;
  readonly #cell: number;
  readonly #cols: number;
  readonly #rows: number;
  readonly #offsets: Int32Array;
  readonly #items: Int32Array;
  readonly #stamp: Int32Array;
  #pass = 0;

  /** a, b: the segments' ends, 3 floats each; features: each segment's feature. */
  constructor(a: Float32Array, b: Float32Array, features: Int32Array) {
    this.#a = a;
    this.#b = b;
    this.#features = features;
    const n = features.length;
    let minX = Infinity, minZ = Infinity, maxX = -Infinity, maxZ = -Infinity, minY = Infinity, maxY = -Infinity;
    for (const ends of [a, b]) {
      for (let i = 0; i < n * 3; i += 3) {
        minX = Math.min(minX, ends[i]);
        maxX = Math.max(maxX, ends[i]);
        minY = Math.min(minY, ends[i + 1]);
        maxY = Math.max(maxY, ends[i + 1]);
        minZ = Math.min(minZ, ends[i + 2]);
        maxZ = Math.max(maxZ, ends[i + 2]);
      }
    }
    const width = Math.max(maxX - minX, 1e-6);
    const depth = Math.max(maxZ - minZ, 1e-6);
    // About four segments a cell, at most a million cells.
    const cells = Math.min(1_000_000, Math.max(1, Math.ceil(n / 4)));
    this.#cell = Math.max(Math.sqrt((width * depth) / cells), Math.max(width, depth) / 1000);
    this.#cols = Math.max(1, Math.ceil(width / this.#cell));
    this.#rows = Math.max(1, Math.ceil(depth / this.#cell));
    [this.#minX, this.#minZ, this.#minY, this.#maxY] = [minX, minZ, minY, maxY];

    const counts = new Int32Array(this.#cols * this.#rows + 1);
    this.#eachCell((cell) => void (counts[cell + 1] += 1));
    for (let i = 1; i < counts.length; i++) counts[i] += counts[i - 1];
    this.#offsets = counts;
    this.#items = new Int32Array(counts[counts.length - 1]);
    const fill = counts.slice(0, -1);
    this.#eachCell((cell, segment) => void (this.#items[fill[cell]++] = segment));
    this.#stamp = new Int32Array(n);
  }

  #column(x: number): number {
    return Math.min(this.#cols - 1, Math.max(0, Math.floor((x - this.#minX) / this.#cell)));
  }

  #row(z: number): number {
    return Math.min(this.#rows - 1, Math.max(0, Math.floor((z - this.#minZ) / this.#cell)));
  }

  #eachCell(visit: (cell: number, segment: number) => void): void {
    const a = this.#a;
    const b = this.#b;
    for (let s = 0; s < this.#features.length; s++) {
      const i = s * 3;
      const c0 = this.#column(Math.min(a[i], b[i]));
      const c1 = this.#column(Math.max(a[i], b[i]));
      const r0 = this.#row(Math.min(a[i + 2], b[i + 2]));
      const r1 = this.#row(Math.max(a[i + 2], b[i + 2]));
      for (let r = r0; r <= r1; r++) for (let c = c0; c <= c1; c++) visit(r * this.#cols + c, s);
    }
  }

  /**
   * The feature of the segment nearest along the ray, and that distance. A segment counts when the
   * ray passes within `perMetre` × its distance of it: so many pixels, however far it lies.
   */
  pick(ray: THREE.Ray, perMetre: number): { featureIndex: number; distance: number } | null {
    const { origin, direction } = ray;
    // The widest tolerance any part of the layer can have: at its farthest corner.
    const far = Math.hypot(
      Math.max(Math.abs(origin.x - this.#minX), Math.abs(origin.x - (this.#minX + this.#cols * this.#cell))),
      Math.max(Math.abs(origin.y - this.#minY), Math.abs(origin.y - this.#maxY)),
      Math.max(Math.abs(origin.z - this.#minZ), Math.abs(origin.z - (this.#minZ + this.#rows * this.#cell))),
    );
    const threshold = perMetre * far;
    // The stretch of ray inside the layer's height band, widened by the threshold.
    let t0 = 0;
    let t1 = 1e9;
    const low = this.#minY - threshold;
    const high = this.#maxY + threshold;
    if (Math.abs(direction.y) > 1e-12) {
      const ta = (low - origin.y) / direction.y;
      const tb = (high - origin.y) / direction.y;
      t0 = Math.max(0, Math.min(ta, tb));
      t1 = Math.max(ta, tb);
    } else if (origin.y < low || origin.y > high) return null;
    if (t1 < t0) return null;
    // Clipped to the grid's box so a grazing ray walks no farther than the layer.
    const clip = (o: number, d: number, min: number, max: number) => {
      if (Math.abs(d) < 1e-12) return o >= min && o <= max;
      const ta = (min - o) / d;
      const tb = (max - o) / d;
      t0 = Math.max(t0, Math.min(ta, tb));
      t1 = Math.min(t1, Math.max(ta, tb));
      return t0 <= t1;
    };
    const pad = threshold;
    if (!clip(origin.x, direction.x, this.#minX - pad, this.#minX + this.#cols * this.#cell + pad)) return null;
    if (!clip(origin.z, direction.z, this.#minZ - pad, this.#minZ + this.#rows * this.#cell + pad)) return null;

    this.#pass += 1;
    const lengthXZ = (t1 - t0) * Math.hypot(direction.x, direction.z);
    const steps = Math.min(this.#cols + this.#rows + 2, Math.ceil(lengthXZ / (this.#cell / 2)) + 1);
    const v0 = new THREE.Vector3();
    const v1 = new THREE.Vector3();
    const onRay = new THREE.Vector3();
    let best: { featureIndex: number; distance: number } | null = null;
    let lastCell = -1;
    for (let k = 0; k <= steps; k++) {
      const t = t0 + ((t1 - t0) * k) / Math.max(1, steps);
      // Cells as far out as the tolerance reaches here, a little beyond for the step's length.
      const reach = Math.ceil((perMetre * (t + (t1 - t0) / Math.max(1, steps))) / this.#cell);
      const column = this.#column(origin.x + direction.x * t);
      const row = this.#row(origin.z + direction.z * t);
      const here = row * this.#cols + column;
      if (here === lastCell && k < steps) continue;
      lastCell = here;
      for (let r = Math.max(0, row - reach); r <= Math.min(this.#rows - 1, row + reach); r++) {
        for (let c = Math.max(0, column - reach); c <= Math.min(this.#cols - 1, column + reach); c++) {
          const cell = r * this.#cols + c;
          for (let j = this.#offsets[cell]; j < this.#offsets[cell + 1]; j++) {
            const s = this.#items[j];
            if (this.#stamp[s] === this.#pass) continue;
            this.#stamp[s] = this.#pass;
            v0.fromArray(this.#a, s * 3);
            v1.fromArray(this.#b, s * 3);
            const d2 = v0.equals(v1) ? ray.distanceSqToPoint(v0) : ray.distanceSqToSegment(v0, v1, onRay);
            if (v0.equals(v1)) ray.closestPointToPoint(v0, onRay);
            const distance = origin.distanceTo(onRay);
            const tolerance = perMetre * Math.max(distance, 1);
            if (d2 > tolerance * tolerance) continue;
            if (!best || distance < best.distance) best = { featureIndex: this.#features[s], distance };
          }
        }
      }
    }
    return best;
  }
}
