/// <reference path="./martini.d.ts" />
import type { MartiniTile } from '@mapbox/martini';
import { CHUNK_GRID_SIZE } from '../../../web/terrain/terrainTypes';
import type { TerrainLod } from '../../../web/terrain/terrainTypes';
import type { ChunkSamples } from './chunkSamples';

const S = CHUNK_GRID_SIZE;
const LAST = S - 1;

export interface SkirtBasis {
  /** unit scene x/z of one column east and one row north */
  colX: number;
  colZ: number;
  rowX: number;
  rowZ: number;
  inset: number;
}

/** One error level of a tile: the RTIN mesh, then skirts hanging from its borders. */
export function buildLodMesh(tile: MartiniTile, maxError: number, samples: ChunkSamples, skirtDepth: number, basis: SkirtBasis): TerrainLod {
  const { vertices, triangles } = tile.getMesh(maxError);
  const baseVertexCount = vertices.length / 2;
  const baseTriangleCount = triangles.length / 3;

  const borders: number[][] = [[], [], [], []]; // row 0, row 64, column 0, column 64
  for (let v = 0; v < baseVertexCount; v++) {
    const col = vertices[2 * v];
    const row = vertices[2 * v + 1];
    if (row === 0) borders[0].push(v);
    if (row === LAST) borders[1].push(v);
    if (col === 0) borders[2].push(v);
    if (col === LAST) borders[3].push(v);
  }
  borders[0].sort((a, b) => vertices[2 * a] - vertices[2 * b]);
  borders[1].sort((a, b) => vertices[2 * a] - vertices[2 * b]);
  borders[2].sort((a, b) => vertices[2 * a + 1] - vertices[2 * b + 1]);
  borders[3].sort((a, b) => vertices[2 * a + 1] - vertices[2 * b + 1]);

  const skirtOf = new Map<number, number>();
  for (const list of borders) for (const v of list) if (!skirtOf.has(v)) skirtOf.set(v, baseVertexCount + skirtOf.size);
  const skirtCount = skirtOf.size;
  const segments = borders.reduce((n, list) => n + Math.max(0, list.length - 1), 0);

  const vertexCount = baseVertexCount + skirtCount;
  const triangleCount = baseTriangleCount + 4 * segments;
  const positions = new Float32Array(vertexCount * 3);
  const elevations = new Float32Array(vertexCount);
  const edgeFade = new Float32Array(vertexCount);
  const indices = new Uint32Array(triangleCount * 3);

  for (let v = 0; v < baseVertexCount; v++) {
    const k = vertices[2 * v + 1] * S + vertices[2 * v];
    positions[3 * v] = samples.positions[3 * k];
    positions[3 * v + 1] = samples.positions[3 * k + 1];
    positions[3 * v + 2] = samples.positions[3 * k + 2];
    elevations[v] = samples.geodetic[k];
    edgeFade[v] = samples.fade[k];
  }
  for (let t = 0; t < baseTriangleCount; t++) {
    // rows run north, which is scene −z: swapped, the triangles face up
    indices[3 * t] = triangles[3 * t];
    indices[3 * t + 1] = triangles[3 * t + 2];
    indices[3 * t + 2] = triangles[3 * t + 1];
  }

  for (const [v, s] of skirtOf) {
    const col = vertices[2 * v];
    const row = vertices[2 * v + 1];
    let mx = 0;
    let mz = 0;
    if (col === 0) { mx += basis.colX; mz += basis.colZ; }
    if (col === LAST) { mx -= basis.colX; mz -= basis.colZ; }
    if (row === 0) { mx += basis.rowX; mz += basis.rowZ; }
    if (row === LAST) { mx -= basis.rowX; mz -= basis.rowZ; }
    const length = Math.hypot(mx, mz);
    const scale = length < 1e-9 ? 0 : basis.inset / length;
    positions[3 * s] = positions[3 * v] + mx * scale;
    positions[3 * s + 1] = positions[3 * v + 1] - skirtDepth;
    positions[3 * s + 2] = positions[3 * v + 2] + mz * scale;
    elevations[s] = elevations[v];
    edgeFade[s] = edgeFade[v];
  }

  let at = baseTriangleCount * 3;
  for (const list of borders) {
    for (let i = 0; i + 1 < list.length; i++) {
      const a = list[i];
      const b = list[i + 1];
      const a2 = skirtOf.get(a)!;
      const b2 = skirtOf.get(b)!;
      // both windings, so the skirt shows from either side
      indices.set([a, a2, b, b, a2, b2, a, b, a2, b, b2, a2], at);
      at += 12;
    }
  }
  return { positions, indices, elevations, edgeFade, triangleCount, baseVertexCount, baseTriangleCount };
}
