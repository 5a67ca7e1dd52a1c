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

/**
 * How far each border sample's skirt vertex sits inside it in scene x and z
 * (0 elsewhere): the same for every tile of a grid.
 */
export interface SkirtInsets {
  x: Float64Array;
  z: Float64Array;
}

export function skirtInsets(basis: SkirtBasis): SkirtInsets {
  const x = new Float64Array(S * S);
  const z = new Float64Array(S * S);
  for (let side = 0; side < 4; side++) {
    for (let i = 0; i < S; i++) {
      const k = borderSample[side * S + i];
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
      x[k] = mx * scale;
      z[k] = mz * scale;
    }
  }
  return { x, z };
}

/**
 * Writes the skirt vertices after the base ones, each below and inside its
 * border vertex; their fade too unless the level shares an all-ones one.
 */
function addSkirtVertices(lod: TerrainLod, vertexOf: Int32Array, skirts: number, depth: number, insets: SkirtInsets, ownFade: boolean): void {
  const { positions, elevations, edgeFade } = lod;
  const base = lod.baseVertexCount;
  const insetX = insets.x;
  const insetZ = insets.z;
  for (let s = 0; s < skirts; s++) {
    const k = skirtSample[s];
    const v = vertexOf[k] - 1;
    const o = 3 * (base + s);
    positions[o] = positions[3 * v] + insetX[k];
    positions[o + 1] = positions[3 * v + 1] - depth;
    positions[o + 2] = positions[3 * v + 2] + insetZ[k];
    elevations[base + s] = elevations[v];
    if (ownFade) edgeFade[base + s] = edgeFade[v];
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

/** What a level needs of its tile besides the mesher. */
export interface LevelSource {
  samples: ChunkSamples;
  /** the all-ones fade a complete tile's levels share, or null when the tile fades */
  sharedFade: ((vertices: number) => Float32Array) | null;
  skirtDepth: number;
  insets: SkirtInsets;
}

/** Vertices of the exact level: every sample, then one skirt vertex per border sample. */
export const EXACT_LEVEL_VERTICES = S * S + BORDER_SAMPLES;
const MOST_TRIANGLES = 2 * LAST * LAST + 4 * BORDER_SAMPLES;

/**
 * One level's arrays at their largest, reused from tile to tile: a level is
 * built into views of them and copied out once its tile is whole.
 */
export class LevelScratch {
  readonly positions = new Float32Array(3 * EXACT_LEVEL_VERTICES);
  readonly elevations = new Float32Array(EXACT_LEVEL_VERTICES);
  readonly edgeFade = new Float32Array(EXACT_LEVEL_VERTICES);
  readonly indices = new Uint32Array(3 * MOST_TRIANGLES);
}

function allocate(scratch: LevelScratch, baseVertices: number, baseTriangles: number, skirts: number, sharedFade: LevelSource['sharedFade']): TerrainLod {
  const segments = skirts; // a closed loop of border vertices has as many segments as vertices
  const vertexCount = baseVertices + skirts;
  const triangleCount = baseTriangles + 4 * segments;
  return {
    positions: scratch.positions.subarray(0, vertexCount * 3),
    indices: scratch.indices.subarray(0, triangleCount * 3),
    elevations: scratch.elevations.subarray(0, vertexCount),
    edgeFade: sharedFade ? sharedFade(vertexCount) : scratch.edgeFade.subarray(0, vertexCount),
    triangleCount,
    baseVertexCount: baseVertices,
    baseTriangleCount: baseTriangles,
  };
}

/** One error level of a tile: the RTIN mesh at that error, then skirts hanging from its borders. */
export function buildLodMesh(mesher: RtinMesher, maxError: number, source: LevelSource, scratch: LevelScratch): TerrainLod {
  mesher.mesh(maxError);
  const base = mesher.vertexCount;
  const skirts = collectBorders(mesher.vertexOf, base);
  const { samples, sharedFade } = source;
  const lod = allocate(scratch, base, mesher.triangleCount, skirts, sharedFade);
  const { positions, elevations, edgeFade, indices } = lod;
  const xyz = samples.positions;
  const geodetic = samples.geodetic;
  const sampleOf = mesher.vertexSample;
  for (let v = 0; v < base; v++) {
    const k = sampleOf[v];
    positions[3 * v] = xyz[3 * k];
    positions[3 * v + 1] = xyz[3 * k + 1];
    positions[3 * v + 2] = xyz[3 * k + 2];
    elevations[v] = geodetic[k];
  }
  if (!sharedFade) {
    const fade = samples.fade;
    for (let v = 0; v < base; v++) edgeFade[v] = fade[sampleOf[v]];
  }
  indices.set(mesher.triangles.subarray(0, 3 * lod.baseTriangleCount));
  addSkirtVertices(lod, mesher.vertexOf, skirts, source.skirtDepth, source.insets, !sharedFade);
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
  for (let t = 0; t < 3 * triangles; t++) indices[t] = sample[t3[t]];
  addSkirtTriangles(indices, 3 * triangles, everySample);
  fullIndices = indices;
  return indices;
}

/**
 * The exact level: every sample of the tile at its height, then the skirts;
 * its positions are the samples' own array, sized for the skirts as well.
 */
export function buildFullLodMesh(mesher: RtinMesher, source: LevelSource, scratch: LevelScratch): TerrainLod {
  const template = fullTemplate(mesher);
  const base = S * S;
  const skirts = collectBorders(everySample, base);
  const { samples, sharedFade } = source;
  const positions = samples.positions;
  const vertexCount = base + skirts;
  const elevations = scratch.elevations.subarray(0, vertexCount);
  elevations.set(samples.geodetic);
  let edgeFade: Float32Array;
  if (sharedFade) {
    edgeFade = sharedFade(vertexCount);
  } else {
    edgeFade = scratch.edgeFade.subarray(0, vertexCount);
    edgeFade.set(samples.fade);
  }
  const triangleCount = template.length / 3;
  const lod: TerrainLod = {
    positions, indices: template, elevations, edgeFade, triangleCount,
    baseVertexCount: base, baseTriangleCount: triangleCount - 4 * skirts,
  };
  addSkirtVertices(lod, everySample, skirts, source.skirtDepth, source.insets, !sharedFade);
  return lod;
}
