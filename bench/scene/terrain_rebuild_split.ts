// Where a chunk rebuild's time goes, step by step, for the layer's build and the stock one, at
// each level: the per-chunk costs a level pass adds up.
import * as THREE from 'three';
import type { TerrainChunk } from '../../web/terrain/index';
import { positionsBox, vertexNormals } from '../../web/scene/terrain/chunkGeometry';

type Steps = Record<string, number>;

/** A level's arrays as a geometry, with nothing worked out from them yet. */
export function bareGeometry(chunk: TerrainChunk, level: number): THREE.BufferGeometry {
  const lod = chunk.lods[level];
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(lod.positions, 3));
  g.setAttribute('elevation', new THREE.BufferAttribute(lod.elevations, 1));
  g.setAttribute('edgeFade', new THREE.BufferAttribute(lod.edgeFade, 1));
  g.setIndex(new THREE.BufferAttribute(lod.indices, 1));
  return g;
}

/** µs a chunk of each step, summed over `chunks` at one level. */
function timeSteps(chunks: readonly TerrainChunk[], level: number): { layer: Steps; stock: Steps } {
  const layer: Steps = { attributes: 0, normals: 0, box: 0, sphere: 0 };
  const stock: Steps = { attributes: 0, normals: 0, box: 0, sphere: 0 };
  let t = performance.now();
  const lap = (into: Steps, step: string) => {
    const now = performance.now();
    into[step] += now - t;
    t = now;
  };
  for (const chunk of chunks) {
    const lod = chunk.lods[level];
    t = performance.now();
    const ours = bareGeometry(chunk, level);
    lap(layer, 'attributes');
    ours.setAttribute('normal', new THREE.BufferAttribute(vertexNormals(lod.positions, lod.indices), 3));
    lap(layer, 'normals');
    ours.boundingBox = positionsBox(lod.positions);
    lap(layer, 'box');
    ours.boundingSphere = new THREE.Sphere(new THREE.Vector3(...chunk.center), chunk.boundingRadius);
    lap(layer, 'sphere');
    const theirs = bareGeometry(chunk, level);
    lap(stock, 'attributes');
    theirs.computeVertexNormals();
    lap(stock, 'normals');
    theirs.computeBoundingBox();
    lap(stock, 'box');
    theirs.computeBoundingSphere();
    lap(stock, 'sphere');
  }
  const perChunk = (s: Steps) => Object.fromEntries(Object.entries(s).map(([k, v]) => [k, (1000 * v) / chunks.length]));
  return { layer: perChunk(layer), stock: perChunk(stock) };
}

/** `rounds` rounds over a spread sample of chunks; each level's steps per round. */
export function rebuildSplit(chunks: readonly TerrainChunk[], rounds: number, sample = 200) {
  const every = Math.max(1, Math.floor(chunks.length / sample));
  const picked = chunks.filter((c, i) => i % every === 0 && c.lods.length === chunks[0].lods.length);
  const levels = chunks[0].lods.length;
  const out = Array.from({ length: levels }, (_, level) => ({
    level,
    triangles: picked.reduce((a, c) => a + c.lods[level].triangleCount, 0) / picked.length,
    rounds: [] as { layer: Steps; stock: Steps }[],
  }));
  for (let r = 0; r < rounds; r++) for (const row of out) row.rounds.push(timeSteps(picked, row.level));
  return out;
}
