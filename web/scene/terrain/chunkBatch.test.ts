import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { createDepthScaleRuler, createSeaVolume } from '../sea';
import { formulaTerrain } from './testing/formulaTerrain';
import { ChunkBatch, levelRoom } from './chunkBatch';
import { chunkGeometry } from './chunkGeometry';
import { TerrainLayers } from './terrainLayers';

const wave = (x: number, z: number) => -500 + 40 * Math.sin(x / 300) * Math.cos(z / 200);
const field = formulaTerrain(545, 545, wave);

function layerOf(exaggeration: number) {
  const layers = new TerrainLayers({
    scene: new THREE.Scene(),
    createSea: createSeaVolume,
    createRuler: createDepthScaleRuler,
    requestWarmUp: vi.fn(),
    now: () => performance.now(),
  });
  const layer = layers.add('a', field);
  layers.setExaggeration('a', exaggeration);
  return { layers, layer };
}

function camera(position: [number, number, number], target: [number, number, number]) {
  const c = new THREE.PerspectiveCamera(50, 1.6, 0.5, 1e7);
  c.position.set(...position);
  c.lookAt(new THREE.Vector3(...target));
  c.updateMatrixWorld();
  return c;
}

/** Runs the batch's cull for a camera, as a draw does. */
function cull(batch: ChunkBatch, c: THREE.PerspectiveCamera): void {
  batch.onBeforeRender({} as THREE.WebGLRenderer, new THREE.Scene(), c, batch.geometry, batch.material as THREE.Material, null as unknown as THREE.Group);
}

/** What a batch's slot holds, read back from its buffers. */
function slotContents(batch: ChunkBatch, slot: number) {
  const range = batch.getGeometryRangeAt(slot)!;
  const g = batch.geometry;
  const attr = (name: string, size: number) => Array.from(g.getAttribute(name).array.subarray(range.vertexStart * size, (range.vertexStart + range.vertexCount) * size));
  const index = Array.from(g.index!.array.subarray(range.indexStart, range.indexStart + range.indexCount), (v) => v - range.vertexStart);
  return { position: attr('position', 3), elevation: attr('elevation', 1), edgeFade: attr('edgeFade', 1), normal: attr('normal', 3), index };
}

describe('a layer drawn as one batch', () => {
  // [case, camera position, target, exaggeration, chunks in view]
  const poses: [string, [number, number, number], [number, number, number], number, 'all' | 'some' | 'none'][] = [
    ['fit-all from above', [0, 9000, 1], [0, -500, 0], 1, 'all'],
    ['oblique', [-1500, 1500, 0], [2000, -500, 0], 1, 'some'],
    ['grazing near the seabed', [-2400, -430, -2400], [0, -480, 0], 1, 'some'],
    ['looking away from the terrain', [0, 200, -4700], [0, 200, -9000], 1, 'none'],
    ['grazing at exaggeration 4', [-2400, -1500, -2400], [0, -2000, 0], 4, 'some'],
  ];

  it.each(poses)('draws each chunk in view at its chosen level: %s', (_, position, target, e, inView) => {
    const { layers, layer } = layerOf(e);
    const c = camera(position, target);
    layers.updateLod(1000, c, 800);
    cull(layer.batch, c);
    const frustum = new THREE.Frustum().setFromProjectionMatrix(new THREE.Matrix4().multiplyMatrices(c.projectionMatrix, c.matrixWorldInverse));
    // Per chunk: in view by its drawn sphere, at the level the pass chose.
    const expected = layer.entries.flatMap((entry, i) => (frustum.intersectsSphere(entry.mesh.boundingSphere) ? [`${i}:${entry.currentLod}`] : []));
    const drawn = layer.batch.drawnChunks().map((i) => `${i}:${layer.batch.levelOf(i)}`);
    expect(new Set(drawn).size).toBe(drawn.length);
    expect(drawn.sort()).toEqual(expected.sort());
    const share = { all: layer.entries.length, none: 0 }[inView as 'all' | 'none'];
    if (share !== undefined) expect(drawn.length).toBe(share);
    else expect(drawn.length).toBeGreaterThan(0), expect(drawn.length).toBeLessThan(layer.entries.length);
    layers.dispose();
  });

  it('holds in each chunk’s slot exactly its drawn level, after zooming in and out again', () => {
    const { layers, layer } = layerOf(1);
    const steps = [camera([0, 150_000, 1], [0, -500, 0]), camera([-2400, -430, -2400], [0, -480, 0]), camera([-3000, -200, -3000], [0, -500, 0])];
    steps.forEach((c, k) => layers.updateLod(1000 + 200 * k, c, 800));
    const levels = new Set(layer.entries.map((e) => e.currentLod));
    expect(levels.size).toBeGreaterThan(1);
    layer.entries.forEach((entry, i) => {
      const lod = entry.chunk.lods[entry.currentLod];
      const got = slotContents(layer.batch, layer.batch.slotOf(i));
      expect(layer.batch.levelOf(i)).toBe(entry.currentLod);
      expect(got.position).toEqual(Array.from(lod.positions));
      expect(got.elevation).toEqual(Array.from(lod.elevations));
      expect(got.edgeFade).toEqual(Array.from(lod.edgeFade));
      expect(got.index).toEqual(Array.from(lod.indices));
      expect(got.normal).toEqual(Array.from(entry.mesh.geometry.getAttribute('normal').array));
    });
    const slots = layer.entries.map((_, i) => layer.batch.slotOf(i));
    expect(new Set(slots).size).toBe(slots.length);
    layers.dispose();
  });

  it('writes only the swapped chunk’s slot, reusing a slot its level left', () => {
    const chunks = field.chunks;
    const room = levelRoom(chunks);
    const material = new THREE.MeshStandardMaterial();
    const geometryAt = (i: number, level: number) => chunkGeometry(chunks[i], chunks[i].lods[level]);
    const sphere = new THREE.Sphere();
    const batch = new ChunkBatch(material, 3, room, 3 * room.vertices[4], 3 * room.indices[4]);
    for (let i = 0; i < 3; i++) batch.place(i, 4, geometryAt(i, 4), sphere);
    const clear = () => {
      for (const a of Object.values(batch.geometry.attributes)) (a as THREE.BufferAttribute).clearUpdateRanges();
      batch.geometry.index!.clearUpdateRanges();
    };
    const written = () => {
      const position = batch.geometry.getAttribute('position') as THREE.BufferAttribute;
      return [...position.updateRanges.map((r) => [r.start / 3, r.count / 3]), ...batch.geometry.index!.updateRanges.map((r) => [r.start, r.count])];
    };
    // [case, chunk, level, whether the room grows]
    const swaps: [string, number, number, boolean][] = [
      ['a finer level needs new room', 0, 2, true],
      ['back at level 4 it takes the slot it left there', 0, 4, false],
      ['another chunk takes the level-2 slot chunk 0 left', 1, 2, false],
    ];
    for (const [, chunk, level, grows] of swaps) {
      clear();
      const before = batch.geometry;
      batch.place(chunk, level, geometryAt(chunk, level), sphere);
      expect(batch.geometry !== before).toBe(grows);
      if (grows) continue;
      const range = batch.getGeometryRangeAt(batch.slotOf(chunk))!;
      expect(written()).toEqual([
        [range.vertexStart, range.reservedVertexCount],
        [range.indexStart, range.reservedIndexCount],
      ]);
      expect(batch.levelOf(chunk)).toBe(level);
      expect(slotContents(batch, batch.slotOf(chunk)).index).toEqual(Array.from(chunks[chunk].lods[level].indices));
    }
    batch.dispose();
    material.dispose();
  });
});
