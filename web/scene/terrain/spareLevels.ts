import type * as THREE from 'three';

/** Bytes a geometry holds on the GPU once drawn: its attributes and index. */
export function geometryBytes(geometry: THREE.BufferGeometry): number {
  let bytes = geometry.index?.array.byteLength ?? 0;
  for (const attribute of Object.values(geometry.attributes)) bytes += (attribute as THREE.BufferAttribute).array.byteLength;
  return bytes;
}

/**
 * Levels chunks left lately, kept up to a byte budget, so zooming back swaps a chunk to a
 * geometry that is built and uploaded already. The oldest go first once over budget.
 */
export class SpareLevels {
  readonly budget: number;
  #bytes = 0;
  // Insertion order is the order of leaving.
  readonly #spares = new Map<number, { geometry: THREE.BufferGeometry; bytes: number }>();

  constructor(budgetBytes: number) {
    this.budget = budgetBytes;
  }

  get bytes(): number {
    return this.#bytes;
  }

  get size(): number {
    return this.#spares.size;
  }

  has(chunk: number, level: number): boolean {
    return this.#spares.has(this.#key(chunk, level));
  }

  /** The kept geometry of a chunk's level, handed back and forgotten here. */
  take(chunk: number, level: number): THREE.BufferGeometry | undefined {
    const key = this.#key(chunk, level);
    const spare = this.#spares.get(key);
    if (!spare) return undefined;
    this.#spares.delete(key);
    this.#bytes -= spare.bytes;
    return spare.geometry;
  }

  /** Keeps a level a chunk leaves; returns what no longer fits, for the caller to free. */
  keep(chunk: number, level: number, geometry: THREE.BufferGeometry): THREE.BufferGeometry[] {
    const bytes = geometryBytes(geometry);
    if (bytes > this.budget) return [geometry];
    const key = this.#key(chunk, level);
    const evicted: THREE.BufferGeometry[] = [];
    const old = this.#spares.get(key);
    if (old) {
      this.#spares.delete(key);
      this.#bytes -= old.bytes;
      if (old.geometry !== geometry) evicted.push(old.geometry);
    }
    this.#spares.set(key, { geometry, bytes });
    this.#bytes += bytes;
    if (this.#bytes <= this.budget) return evicted;
    for (const [k, spare] of this.#spares) {
      if (this.#bytes <= this.budget) break;
      this.#spares.delete(k);
      this.#bytes -= spare.bytes;
      evicted.push(spare.geometry);
    }
    return evicted;
  }

  /** Forgets every kept geometry and returns them, for the caller to free. */
  clear(): THREE.BufferGeometry[] {
    const all = [...this.#spares.values()].map((s) => s.geometry);
    this.#spares.clear();
    this.#bytes = 0;
    return all;
  }

  #key(chunk: number, level: number): number {
    return chunk * 32 + level;
  }
}
