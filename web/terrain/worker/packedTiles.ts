// A tile row's kept tiles in one buffer for the hop from a tile worker to the
// import worker: one transfer per row instead of twenty per tile. The import
// worker copies each array back out into its own buffer for the page. The
// exact level's indices are the same for every tile and do not travel.
import { exactLevelIndices } from '../tiler/lodMesh';
import type { TerrainChunk, TerrainLod } from '../terrainTypes';

export interface PackedLod {
  /** element offsets into the packed words: positions, indices, elevations, edge fade */
  at: [number, number, number, number];
  lengths: [number, number, number, number];
  triangleCount: number;
  baseVertexCount: number;
  baseTriangleCount: number;
}

export interface PackedTile {
  chunkX: number;
  chunkY: number;
  center: [number, number, number];
  boundingRadius: number;
  lods: PackedLod[];
}

export interface PackedRow {
  words: ArrayBuffer;
  tiles: PackedTile[];
}

const arraysOf = (l: TerrainLod) => [l.positions, l.indices, l.elevations, l.edgeFade] as const;

export function packRow(chunks: TerrainChunk[]): PackedRow {
  let total = 0;
  for (const c of chunks) c.lods.forEach((l, level) => arraysOf(l).forEach((a, i) => (total += level === 0 && i === 1 ? 0 : a.length)));
  const words = new ArrayBuffer(total * 4);
  const asFloat = new Float32Array(words);
  const asUint = new Uint32Array(words);
  let at = 0;
  const tiles = chunks.map((c) => ({
    chunkX: c.chunkX,
    chunkY: c.chunkY,
    center: c.center,
    boundingRadius: c.boundingRadius,
    lods: c.lods.map((l, level) => {
      const offsets = [0, 0, 0, 0] as [number, number, number, number];
      const lengths = [0, 0, 0, 0] as [number, number, number, number];
      arraysOf(l).forEach((a, i) => {
        if (level === 0 && i === 1) return;
        (a instanceof Uint32Array ? asUint : asFloat).set(a, at);
        offsets[i] = at;
        lengths[i] = a.length;
        at += a.length;
      });
      return { at: offsets, lengths, triangleCount: l.triangleCount, baseVertexCount: l.baseVertexCount, baseTriangleCount: l.baseTriangleCount };
    }),
  }));
  return { words, tiles };
}

export function unpackRow(row: PackedRow): TerrainChunk[] {
  const asFloat = new Float32Array(row.words);
  const asUint = new Uint32Array(row.words);
  const exact = exactLevelIndices();
  const float = (l: PackedLod, i: number) => asFloat.slice(l.at[i], l.at[i] + l.lengths[i]);
  return row.tiles.map((t) => ({
    chunkX: t.chunkX,
    chunkY: t.chunkY,
    center: t.center,
    boundingRadius: t.boundingRadius,
    lods: t.lods.map((l, level) => ({
      positions: float(l, 0),
      indices: level === 0 ? exact.slice() : asUint.slice(l.at[1], l.at[1] + l.lengths[1]),
      elevations: float(l, 2),
      edgeFade: float(l, 3),
      triangleCount: l.triangleCount,
      baseVertexCount: l.baseVertexCount,
      baseTriangleCount: l.baseTriangleCount,
    })),
  }));
}
