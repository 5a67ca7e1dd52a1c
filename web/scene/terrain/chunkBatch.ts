import * as THREE from 'three';
import type { TerrainChunk } from '../../terrain';

/** Vertices and indices a slot of each level holds: the largest chunk at that level. */
export interface LevelRoom {
  vertices: number[];
  indices: number[];
}

export function levelRoom(chunks: readonly TerrainChunk[]): LevelRoom {
  const vertices: number[] = [];
  const indices: number[] = [];
  for (const chunk of chunks) {
    chunk.lods.forEach((lod, level) => {
      vertices[level] = Math.max(vertices[level] ?? 0, lod.positions.length / 3);
      indices[level] = Math.max(indices[level] ?? 0, lod.indices.length);
    });
  }
  return { vertices, indices };
}

// The room grows by this share at least, so a zoom's few hundred swaps grow it a few times, not hundreds.
const GROWTH = 1.5;

/**
 * A layer's drawn chunks as one batch: one instance per chunk, pointing at a slot that holds the
 * chunk's current level. Slots are sized per level and reused within it, so a swap writes and
 * uploads one slot's ranges. Culling reads each chunk's drawn (exaggerated) sphere; the positions
 * stay in true heights, as the material exaggerates them. Rays never reach the batch: the
 * chunks' own meshes answer them.
 */
export class ChunkBatch extends THREE.BatchedMesh {
  readonly #room: LevelRoom;
  /** Free slots of each level. */
  readonly #free: number[][] = [];
  /** Each slot's level and the drawn sphere of the chunk it holds. */
  readonly #slotLevel: number[] = [];
  readonly #slotSphere: (THREE.Sphere | null)[] = [];
  /** Each chunk's instance and slot (-1: not yet placed). */
  readonly #instance: Int32Array;
  readonly #slot: Int32Array;
  readonly #chunkOfInstance: number[] = [];
  #maxVertices: number;
  #maxIndices: number;

  constructor(material: THREE.Material, chunkCount: number, room: LevelRoom, startVertices: number, startIndices: number) {
    super(Math.max(1, chunkCount), Math.max(1, startVertices), Math.max(1, startIndices), material);
    this.#room = room;
    this.#maxVertices = Math.max(1, startVertices);
    this.#maxIndices = Math.max(1, startIndices);
    this.#instance = new Int32Array(chunkCount).fill(-1);
    this.#slot = new Int32Array(chunkCount).fill(-1);
    this.name = 'terrain-chunks';
    this.frustumCulled = false;
    this.matrixAutoUpdate = false;
    this.matrixWorldAutoUpdate = false;
  }

  /** Draws chunk `chunk` at `level` from `geometry`; `sphere` is its drawn sphere, read at every cull. */
  place(chunk: number, level: number, geometry: THREE.BufferGeometry, sphere: THREE.Sphere): void {
    const slot = this.#takeSlot(level, geometry);
    this.setGeometryAt(slot, geometry);
    this.#slotSphere[slot] = sphere;
    const old = this.#slot[chunk];
    if (this.#instance[chunk] < 0) {
      this.#instance[chunk] = this.addInstance(slot);
      this.#chunkOfInstance[this.#instance[chunk]] = chunk;
    } else this.setGeometryIdAt(this.#instance[chunk], slot);
    this.#slot[chunk] = slot;
    if (old >= 0) this.#release(old);
  }

  /** The level a chunk is drawn at, or -1 before it is placed. */
  levelOf(chunk: number): number {
    const slot = this.#slot[chunk];
    return slot < 0 ? -1 : this.#slotLevel[slot];
  }

  /** The slot holding a chunk's level (its ranges in the batch's buffers), or -1. */
  slotOf(chunk: number): number {
    return this.#slot[chunk];
  }

  /** The chunks the last draw list holds, after culling. */
  drawnChunks(): number[] {
    const state = this as unknown as BatchDrawState;
    const ids = state._indirectTexture.image.data as Uint32Array;
    const out: number[] = [];
    for (let k = 0; k < state._multiDrawCount; k++) out.push(this.#chunkOfInstance[ids[k]]);
    return out;
  }

  override getBoundingSphereAt(geometryId: number, target: THREE.Sphere): THREE.Sphere {
    const sphere = this.#slotSphere[geometryId];
    return sphere ? target.copy(sphere) : (super.getBoundingSphereAt(geometryId, target) ?? target.makeEmpty());
  }

  override raycast(): void {}

  #release(slot: number): void {
    this.#slotSphere[slot] = null;
    (this.#free[this.#slotLevel[slot]] ??= []).push(slot);
  }

  #takeSlot(level: number, geometry: THREE.BufferGeometry): number {
    const free = this.#free[level];
    if (free && free.length > 0) return free.pop()!;
    const vertices = Math.max(this.#room.vertices[level] ?? 0, geometry.getAttribute('position').count);
    const indices = Math.max(this.#room.indices[level] ?? 0, geometry.getIndex()?.count ?? 0);
    if (vertices > this.unusedVertexCount || indices > this.unusedIndexCount) {
      const usedV = this.#maxVertices - this.unusedVertexCount;
      const usedI = this.#maxIndices - this.unusedIndexCount;
      this.#maxVertices = Math.max(usedV + vertices, Math.ceil(this.#maxVertices * GROWTH));
      this.#maxIndices = Math.max(usedI + indices, Math.ceil(this.#maxIndices * GROWTH));
      this.setGeometrySize(this.#maxVertices, this.#maxIndices);
    }
    const slot = this.addGeometry(geometry, vertices, indices);
    this.#slotLevel[slot] = level;
    return slot;
  }
}

interface BatchDrawState {
  _multiDrawStarts: Int32Array;
  _multiDrawCounts: Int32Array;
  _multiDrawCount: number;
  _multiDrawInstances: Int32Array | null;
  _matricesTexture: THREE.DataTexture;
  _indirectTexture: THREE.DataTexture;
  _colorsTexture: THREE.DataTexture | null;
  _updateDrawParameters(camera: THREE.Camera, geometry: THREE.BufferGeometry, material: THREE.Material): void;
}

const FORWARDED = ['_multiDrawStarts', '_multiDrawCounts', '_multiDrawCount', '_multiDrawInstances', '_matricesTexture', '_indirectTexture', '_colorsTexture'] as const;

/**
 * The see-through layer's front depth, laid down ahead of every see-through object: the batch's
 * own buffers and draw list drawn again with colour off, so its folds stay hidden. It shares the
 * batch's material so the two draws use one program.
 */
export class ChunkBatchDepthPass extends THREE.Mesh {
  readonly isBatchedMesh = true;
  readonly #batch: ChunkBatch;
  #saved: { colorWrite: boolean; depthWrite: boolean } | null = null;

  constructor(batch: ChunkBatch) {
    super(batch.geometry, batch.material);
    this.#batch = batch;
    this.name = 'terrain-depth-pre-pass';
    this.renderOrder = -1;
    this.frustumCulled = false;
    this.matrixAutoUpdate = false;
    this.matrixWorldAutoUpdate = false;
    // The batch's geometry is replaced when it grows; its draw list is its own.
    Object.defineProperty(this, 'geometry', { get: () => batch.geometry, set: () => {} });
    const state = batch as unknown as BatchDrawState;
    for (const key of FORWARDED) Object.defineProperty(this, key, { get: () => state[key] });
    // Sorted among the see-through objects by the batch's sphere, as the batch is.
    Object.defineProperty(this, 'boundingSphere', {
      get: () => {
        if (batch.boundingSphere === null) batch.computeBoundingSphere();
        return batch.boundingSphere;
      },
    });
  }

  override raycast(): void {}

  override onBeforeRender(_r: THREE.WebGLRenderer, _s: THREE.Scene, camera: THREE.Camera, geometry: THREE.BufferGeometry, material: THREE.Material): void {
    (this.#batch as unknown as BatchDrawState)._updateDrawParameters(camera, geometry, material);
    this.#saved = { colorWrite: material.colorWrite, depthWrite: material.depthWrite };
    material.colorWrite = false;
    material.depthWrite = true;
  }

  override onAfterRender(_r: THREE.WebGLRenderer, _s: THREE.Scene, _c: THREE.Camera, _g: THREE.BufferGeometry, material: THREE.Material): void {
    if (!this.#saved) return;
    material.colorWrite = this.#saved.colorWrite;
    material.depthWrite = this.#saved.depthWrite;
    this.#saved = null;
  }
}
