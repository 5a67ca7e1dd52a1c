// What many tiles hold alike is held once: the exact level's indices are the
// same for every tile, and a tile without holes fades nowhere (an edge fade of
// all ones at every level). Both stay out of the chunk messages and the
// receiver puts back its one copy. Nothing writes to a level's arrays once made.
import { exactLevelIndices } from '../tiler/lodMesh';
import type { TerrainChunk, TerrainLod } from '../terrainTypes';

const NO_INDICES = new Uint32Array(0);
const NO_FADE = new Float32Array(0);
let ones = new Float32Array(0);
const onesViews = new Map<number, Float32Array>();

function allOnes(a: Float32Array): boolean {
  for (let i = 0; i < a.length; i++) if (a[i] !== 1) return false;
  return true;
}

/** A shared edge fade of all ones for n vertices: a view of one array every such level shares. */
export function noFade(n: number): Float32Array {
  let view = onesViews.get(n);
  if (view) return view;
  if (ones.length < n) ones = new Float32Array(Math.max(n, 2 * ones.length, 8192)).fill(1);
  view = ones.subarray(0, n);
  onesViews.set(n, view);
  return view;
}

/** Whether a fade is the one shared by levels that fade nowhere. */
export function isSharedFade(fade: Float32Array): boolean {
  return onesViews.get(fade.length) === fade;
}

function isNoFade(lod: TerrainLod): boolean {
  return lod.edgeFade.buffer === ones.buffer || allOnes(lod.edgeFade);
}

/** The chunk as it is posted: its exact level without the indices, and no all-ones edge fade. */
export function chunkForPosting(chunk: TerrainChunk): TerrainChunk {
  if (chunk.lods.length === 0) return chunk;
  const lods = chunk.lods.map((l, level) => {
    const fade = l.edgeFade.length > 0 && isNoFade(l) ? NO_FADE : l.edgeFade;
    const indices = level === 0 ? NO_INDICES : l.indices;
    return fade === l.edgeFade && indices === l.indices ? l : { ...l, indices, edgeFade: fade };
  });
  return { ...chunk, lods };
}

/** Puts back what posting left out, in place: the exact level's indices and the shared edge fade. */
export function restoreSharedArrays(chunk: TerrainChunk): TerrainChunk {
  chunk.lods.forEach((l, level) => {
    if (level === 0 && l.indices.length === 0 && l.triangleCount > 0) l.indices = exactLevelIndices();
    const vertices = l.positions.length / 3;
    if (l.edgeFade.length === 0 && vertices > 0) l.edgeFade = noFade(vertices);
  });
  return chunk;
}

/** The chunk as the page keeps it, in place: shared arrays put back, an all-ones edge fade shared too. */
export function chunkForKeeping(chunk: TerrainChunk): TerrainChunk {
  restoreSharedArrays(chunk);
  for (const l of chunk.lods) if (l.edgeFade.buffer !== ones.buffer && allOnes(l.edgeFade)) l.edgeFade = noFade(l.edgeFade.length);
  return chunk;
}
