import { describe, expect, it } from 'vitest';
import type { ElevationGrid } from '../elevationGrid';
import { tileElevationGrid } from '../tiler/tileElevationGrid';
import type { TerrainChunk } from '../terrainTypes';
import { movedBuffersOf } from './packedChunk';
import { chunkForKeeping, chunkForPosting, restoreSharedArrays } from './sharedLevelArrays';

// three tiles in a row, the middle one with a hole
function tiles(): TerrainChunk[] {
  const width = 193;
  const height = 65;
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) for (let c = 0; c < width; c++) elevations[r * width + c] = -5 - c - 3 * Math.sin(r / 7);
  elevations[30 * width + 100] = NaN;
  const grid: ElevationGrid = {
    width, height, elevations, lonMin: 5, lonMax: 5 + 0.0001 * (width - 1), latMin: 43, latMax: 43 + 0.0001 * (height - 1),
    resolutionLonDeg: 0.0001, resolutionLatDeg: 0.0001, sourceCrs: 'EPSG:4326', sourceFileName: 't.xyz',
  };
  const chunks: TerrainChunk[] = [];
  tileElevationGrid(grid, undefined, { meta() {}, chunk: (chunk) => void chunks.push(chunk) });
  return chunks;
}

// what a message carries: a deep clone, the listed buffers moved
function post<T>(value: T, transfer: ArrayBuffer[]): T {
  return structuredClone(value, { transfer });
}

const arrays = (chunk: TerrainChunk) => chunk.lods.map((l) => [l.positions, l.elevations, l.indices, l.edgeFade].map((a) => Array.from(a)));

describe('posted chunks', () => {
  it('arrive as the tiler made them, through the tile worker and on to the page', () => {
    const made = tiles();
    expect(made).toHaveLength(3);
    const expected = made.map((chunk) => structuredClone(chunk));
    for (const [i, chunk] of made.entries()) {
      // tile worker to import worker: one buffer a chunk
      const packed = chunkForPosting(chunk);
      const moved = movedBuffersOf([packed]);
      expect(moved).toHaveLength(1);
      const atImport = restoreSharedArrays(post(packed, moved));
      expect(moved[0].byteLength).toBe(0);
      // import worker to page, as the single-thread path posts too
      const again = chunkForPosting(atImport);
      const kept = chunkForKeeping(post(again, movedBuffersOf([again])));
      expect(arrays(kept)).toEqual(arrays(expected[i]));
      expect(kept.lods.map((l) => l.triangleCount)).toEqual(expected[i].lods.map((l) => l.triangleCount));
    }
  });

  it('leave out what the receiver holds once: the exact indices and an edge fade of all ones', () => {
    const [whole, holed] = tiles();
    const wholePosted = chunkForPosting(whole);
    expect(wholePosted.lods[0].indices).toHaveLength(0);
    expect(wholePosted.lods.every((l) => l.edgeFade.length === 0)).toBe(true);
    expect(wholePosted.lods.slice(1).every((l) => l.indices.length > 0)).toBe(true);
    // a tile with a hole: a level's fade travels unless that level fades nowhere
    const holedPosted = chunkForPosting(holed);
    expect(holedPosted.lods[0].edgeFade).toBe(holed.lods[0].edgeFade);
    holedPosted.lods.forEach((l, level) => {
      const made = holed.lods[level].edgeFade;
      expect(l.edgeFade.length === 0 ? made.every((f) => f === 1) : l.edgeFade === made).toBe(true);
    });
    // kept: every level of every tile without holes shares one buffer of ones
    const kept = [chunkForKeeping(post(wholePosted, movedBuffersOf([wholePosted]))), chunkForKeeping(structuredClone(tiles()[2]))];
    const fades = kept.flatMap((c) => c.lods.map((l) => l.edgeFade));
    expect(new Set(fades.map((f) => f.buffer)).size).toBe(1);
    expect(fades.every((f) => f.every((v) => v === 1))).toBe(true);
    const third = chunkForPosting(tiles()[2]);
    expect(kept[0].lods[0].indices).toBe(chunkForKeeping(post(third, movedBuffersOf([third]))).lods[0].indices);
  });

  it('move each buffer once however many views a message holds on it', () => {
    const packed = tiles().map((chunk) => chunkForPosting(chunk));
    const moved = movedBuffersOf(packed);
    expect(moved).toHaveLength(3);
    expect(() => post(packed, moved)).not.toThrow();
    // the old way, one entry per array, is refused by every structured clone
    const perArray = packed.flatMap((c) => c.lods.flatMap((l, level) => [l.positions.buffer, l.elevations.buffer, ...(level > 0 ? [l.indices.buffer] : [])]));
    expect(() => structuredClone(tiles().map((chunk) => chunkForPosting(chunk)), { transfer: perArray as ArrayBuffer[] })).toThrow();
  });
});
