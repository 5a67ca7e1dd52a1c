// A tile's levels as the scene draws them, written straight into their typed
// arrays: base vertices and triangles, then skirts found from the index grid.
import { CHUNK_GRID_SIZE, type TerrainLod } from '../terrainTypes';
import type { ChunkSamples } from './chunkSamples';
import { RtinMesher } from './rtinMesher';

const S = CHUNK_GRID_SIZE;
const LAST = S - 1;
const BORDER_SAMPLES = 4 * LAST;

export interface SkirtBasis {
  /** unit scene x/z of one column east and one row north */
  colX: number;
  colZ: number;
  rowX: number;
  rowZ: number;
  inset: number;
}

// Sample index of the k-th sample along each border: row 0 and row 64 west to
// east, then column 0 and column 64 south to north.
const borderSample = new Int32Array(4 * S);
for (let i = 0; i < S; i++) {
  borderSample[i] = i;
  borderSample[S + i] = LAST * S + i;
  borderSample[2 * S + i] = i * S;
  borderSample[3 * S + i] = i * S + LAST;
}

// scratch for the skirts of one level, reused from level to level
const border = new Int32Array(4 * S); // border samples with a vertex, in border order
const counts = new Int32Array(4);
const skirtOf = new Int32Array(S * S);
const skirtSample = new Int32Array(BORDER_SAMPLES);

/**
 * Lists the border vertices along each border from the index grid (already
 * sorted), numbers one skirt vertex per border vertex after the base ones in
 * border order, and returns how many there are.
 */
function collectBorders(vertexOf: Int32Array, base: number): number {
  let skirts = 0;
  for (let side = 0; side < 4; side++) {
    let n = 0;
    for (let i = 0; i < S; i++) {
      const k = borderSample[side * S + i];
      if (vertexOf[k] === 0) continue;
      border[side * S + n++] = k;
      // corners belong to rows 0 and 64, which come first
      if (side < 2 || (i !== 0 && i !== LAST)) {
        skirtOf[k] = base + skirts;
        skirtSample[skirts++] = k;
      }
    }
    counts[side] = n;
  }
  return skirts;
}

/** Writes the skirt vertices after the base ones, each below and inside its border vertex. */
function addSkirtVertices(lod: TerrainLod, vertexOf: Int32Array, skirts: number, depth: number, basis: SkirtBasis): void {
  const { positions, elevations, edgeFade } = lod;
  const base = lod.baseVertexCount;
  for (let s = 0; s < skirts; s++) {
    const k = skirtSample[s];
    const v = vertexOf[k] - 1;
    const col = k % S;
    const row = (k - col) / S;
    let mx = 0;
    let mz = 0;
    if (col === 0) { mx += basis.colX; mz += basis.colZ; }
    if (col === LAST) { mx -= basis.colX; mz -= basis.colZ; }
    if (row === 0) { mx += basis.rowX; mz += basis.rowZ; }
    if (row === LAST) { mx -= basis.rowX; mz -= basis.rowZ; }
    const length = Math.hypot(mx, mz);
    const scale = length < 1e-9 ? 0 : basis.inset / length;
    const o = 3 * (base + s);
    positions[o] = positions[3 * v] + mx * scale;
    positions[o + 1] = positions[3 * v + 1] - depth;
    positions[o + 2] = positions[3 * v + 2] + mz * scale;
    elevations[base + s] = elevations[v];
    edgeFade[base + s] = edgeFade[v];
  }
}

/** Four triangles per border segment, after the base triangles. */
function addSkirtTriangles(indices: Uint32Array, at: number, vertexOf: Int32Array): void {
  for (let side = 0; side < 4; side++) {
    const first = side * S;
    for (let i = 0; i + 1 < counts[side]; i++) {
      const ka = border[first + i];
      const kb = border[first + i + 1];
      const a = vertexOf[ka] - 1;
      const b = vertexOf[kb] - 1;
      const a2 = skirtOf[ka];
      const b2 = skirtOf[kb];
      // both windings, so the skirt shows from either side
      indices[at] = a; indices[at + 1] = a2; indices[at + 2] = b;
      indices[at + 3] = b; indices[at + 4] = a2; indices[at + 5] = b2;
      indices[at + 6] = a; indices[at + 7] = b; indices[at + 8] = a2;
      indices[at + 9] = b; indices[at + 10] = b2; indices[at + 11] = a2;
      at += 12;
    }
  }
}

function allocate(baseVertices: number, baseTriangles: number, skirts: number): TerrainLod {
  const segments = skirts; // a closed loop of border vertices has as many segments as vertices
  const vertexCount = baseVertices + skirts;
  const triangleCount = baseTriangles + 4 * segments;
  return {
    positions: new Float32Array(vertexCount * 3),
    indices: new Uint32Array(triangleCount * 3),
    elevations: new Float32Array(vertexCount),
    edgeFade: new Float32Array(vertexCount),
    triangleCount,
    baseVertexCount: baseVertices,
    baseTriangleCount: baseTriangles,
  };
}

/** One error level of a tile: the RTIN mesh at that error, then skirts hanging from its borders. */
export function buildLodMesh(mesher: RtinMesher, maxError: number, samples: ChunkSamples, skirtDepth: number, basis: SkirtBasis): TerrainLod {
  mesher.mesh(maxError);
  const base = mesher.vertexCount;
  const skirts = collectBorders(mesher.vertexOf, base);
  const lod = allocate(base, mesher.triangleCount, skirts);
  const { positions, elevations, edgeFade, indices } = lod;
  const xyz = samples.positions;
  const fade = samples.fade;
  const sampleOf = mesher.vertexSample;
  for (let v = 0; v < base; v++) {
    const k = sampleOf[v];
    const y = xyz[3 * k + 1];
    positions[3 * v] = xyz[3 * k];
    positions[3 * v + 1] = y;
    positions[3 * v + 2] = xyz[3 * k + 2];
    elevations[v] = y;
    edgeFade[v] = fade[k];
  }
  const triangles = mesher.triangles;
  for (let t = 0; t < 3 * lod.baseTriangleCount; t += 3) {
    // rows run north, which is scene −z: swapped, the triangles face up
    indices[t] = triangles[t];
    indices[t + 1] = triangles[t + 2];
    indices[t + 2] = triangles[t + 1];
  }
  addSkirtVertices(lod, mesher.vertexOf, skirts, skirtDepth, basis);
  addSkirtTriangles(indices, 3 * lod.baseTriangleCount, mesher.vertexOf);
  return lod;
}

// every sample its own vertex, numbered in sample order
const everySample = Int32Array.from({ length: S * S }, (_, k) => k + 1);
let fullIndices: Uint32Array | null = null;

/**
 * The exact level's indices, skirts included: the same for every tile, so
 * every tile's exact level holds this one array. Never transferred or written.
 */
export function exactLevelIndices(): Uint32Array {
  return fullIndices ?? fullTemplate(new RtinMesher());
}

function fullTemplate(mesher: RtinMesher): Uint32Array {
  if (fullIndices) return fullIndices;
  mesher.mesh(-1);
  const base = S * S;
  const skirts = collectBorders(everySample, base);
  const triangles = mesher.triangleCount;
  const indices = new Uint32Array((triangles + 4 * skirts) * 3);
  const sample = mesher.vertexSample;
  const t3 = mesher.triangles;
  for (let t = 0; t < 3 * triangles; t += 3) {
    indices[t] = sample[t3[t]];
    indices[t + 1] = sample[t3[t + 2]];
    indices[t + 2] = sample[t3[t + 1]];
  }
  addSkirtTriangles(indices, 3 * triangles, everySample);
  fullIndices = indices;
  return indices;
}

/** The exact level: every sample of the tile at its height, then the skirts. */
export function buildFullLodMesh(mesher: RtinMesher, samples: ChunkSamples, skirtDepth: number, basis: SkirtBasis): TerrainLod {
  const template = fullTemplate(mesher);
  const base = S * S;
  const skirts = collectBorders(everySample, base);
  const vertexCount = base + skirts;
  const positions = new Float32Array(vertexCount * 3);
  positions.set(samples.positions);
  const elevations = new Float32Array(vertexCount);
  for (let k = 0; k < base; k++) elevations[k] = positions[3 * k + 1];
  const edgeFade = new Float32Array(vertexCount);
  edgeFade.set(samples.fade);
  const triangleCount = template.length / 3;
  const lod: TerrainLod = {
    positions, indices: template, elevations, edgeFade, triangleCount,
    baseVertexCount: base, baseTriangleCount: triangleCount - 4 * skirts,
  };
  addSkirtVertices(lod, everySample, skirts, skirtDepth, basis);
  return lod;
}
