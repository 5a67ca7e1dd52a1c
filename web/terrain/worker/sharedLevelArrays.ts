// What every tile's exact level has in common is held once: its indices are
// the same for every tile, so they stay out of the chunk messages and the page
// puts back its one copy; an edge fade of all ones (a tile without holes) is
// one array in the page too. Nothing writes to a level's arrays once made.
import { exactLevelIndices } from '../tiler/lodMesh';
import type { TerrainChunk, TerrainLod } from '../terrainTypes';

const NO_INDICES = new Uint32Array(0);
let noHoles: Float32Array | null = null;

/** The chunk as the import worker posts it: its exact level without the indices. */
export function chunkForPosting(chunk: TerrainChunk): TerrainChunk {
  const [exact, ...rest] = chunk.lods;
  if (!exact) return chunk;
  return { ...chunk, lods: [{ ...exact, indices: NO_INDICES }, ...rest] };
}

function allOnes(a: Float32Array): boolean {
  for (let i = 0; i < a.length; i++) if (a[i] !== 1) return false;
  return true;
}

/** Puts the exact level's indices back, in place. */
export function restoreExactIndices(chunk: TerrainChunk): TerrainChunk {
  const exact: TerrainLod | undefined = chunk.lods[0];
  if (exact && exact.indices.length === 0 && exact.triangleCount > 0) exact.indices = exactLevelIndices();
  return chunk;
}

/** The chunk as the page keeps it, in place: the exact level's indices and all-ones edge fade shared. */
export function chunkForKeeping(chunk: TerrainChunk): TerrainChunk {
  const exact: TerrainLod | undefined = restoreExactIndices(chunk).lods[0];
  if (!exact) return chunk;
  if (allOnes(exact.edgeFade)) {
    if (!noHoles || noHoles.length !== exact.edgeFade.length) noHoles = exact.edgeFade;
    else exact.edgeFade = noHoles;
  }
  return chunk;
}
