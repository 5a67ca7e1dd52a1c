import { describe, expect, it } from 'vitest';
import { tileElevationGrid as referenceTiler } from '../../../tests/terrain/referenceTiler/tileElevationGrid';
import type { ElevationGrid } from '../elevationGrid';
import type { TerrainChunk, TerrainLod, TerrainMeta } from '../terrainTypes';
import { tileElevationGrid } from './tileElevationGrid';

const S = 65;

function grid(width: number, height: number, z: (c: number, r: number) => number, step = 0.0005): ElevationGrid {
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) for (let c = 0; c < width; c++) elevations[r * width + c] = z(c, r);
  return {
    width, height, elevations, lonMin: -3.2, lonMax: -3.2 + (width - 1) * step, latMin: 57.1, latMax: 57.1 + (height - 1) * step,
    resolutionLonDeg: step, resolutionLatDeg: step, sourceCrs: 'EPSG:4326', sourceFileName: 't',
  };
}

// a fixed-seed generator, so a failing case can be rerun as it was
function noise(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32 - 0.5;
  };
}

const smooth = (c: number, r: number) => -800 + 120 * Math.sin(c / 23) * Math.cos(r / 31) + 0.3 * c;
const rand = noise(7);
const noisy = (c: number, r: number) => smooth(c, r) + 3 * rand();
const rand2 = noise(11);
// whole blobs missing and a scatter of single holes, some tiles under 30 % valid
const holes = (c: number, r: number) => (Math.hypot(c - 40, r - 50) < 18 || rand2() > 0.93 || (c > 140 && r < 70) ? NaN : smooth(c, r));
// a flat floor and quantised steps: samples whose error is exactly zero
const flat = (c: number) => (c < 60 ? -50 : -50 - Math.round((c - 60) / 8));

const cases = [
  { name: 'smooth', g: () => grid(129, 129, smooth) },
  { name: 'noisy', g: () => grid(193, 130, noisy) },
  { name: 'with holes and edge fade', g: () => grid(200, 140, holes) },
  { name: 'flat and quantised', g: () => grid(150, 80, flat) },
  { name: '129 x 65', g: () => grid(129, 65, noisy) },
  { name: '130 x 65', g: () => grid(130, 65, noisy) },
  { name: 'a single tile from 2 x 2', g: () => grid(2, 2, (c, r) => -10 - 3 * c - 7 * r) },
];

const bytes = (a: ArrayBufferView) => Buffer.from(a.buffer, a.byteOffset, a.byteLength);
function sameLod(a: TerrainLod, b: TerrainLod): boolean {
  return (
    a.triangleCount === b.triangleCount && a.baseVertexCount === b.baseVertexCount && a.baseTriangleCount === b.baseTriangleCount &&
    [a.positions, a.indices, a.elevations, a.edgeFade].every((x, i) => bytes(x).equals(bytes([b.positions, b.indices, b.elevations, b.edgeFade][i])))
  );
}

function run(tiler: typeof tileElevationGrid, g: ElevationGrid) {
  let meta: TerrainMeta | undefined;
  let placement: unknown;
  const chunks: TerrainChunk[] = [];
  tiler(g, undefined, {
    meta(m, p) { meta = m; placement = p; },
    chunk(c) { chunks.push(c); },
  });
  return { meta: meta!, placement, chunks };
}

describe('the tiler against the reference', () => {
  it.each(cases)('$name', ({ g }) => {
    const source = g();
    const want = run(referenceTiler, source);
    const got = run(tileElevationGrid, source);
    expect(got.placement).toEqual(want.placement);
    expect(got.meta).toEqual(want.meta);
    expect(got.chunks.map((c) => [c.chunkX, c.chunkY])).toEqual(want.chunks.map((c) => [c.chunkX, c.chunkY]));
    for (const [t, chunk] of got.chunks.entries()) {
      const ref = want.chunks[t];
      for (let level = 1; level < 5; level++) {
        const [a, b] = [chunk.lods[level], ref.lods[level]];
        // byte for byte first: a deep comparison of every tile is slow, so it only runs to show a difference
        if (!sameLod(a, b)) expect(a).toEqual(b);
      }
      const exact = chunk.lods[0];
      const finest = ref.lods[0];
      // every sample is a vertex at its height and with its fade; the reference's vertices are among them
      expect(exact.baseVertexCount).toBe(S * S);
      expect(exact.baseTriangleCount).toBe(2 * 64 * 64);
      // samples repeated past the grid's edge share a place, and may be filled differently
      const at = new Map<string, number[]>();
      for (let v = 0; v < exact.baseVertexCount; v++) {
        const key = `${exact.positions[3 * v]},${exact.positions[3 * v + 2]}`;
        at.set(key, [...(at.get(key) ?? []), v]);
      }
      let unmatched = 0;
      for (let v = 0; v < finest.baseVertexCount; v++) {
        const same = at.get(`${finest.positions[3 * v]},${finest.positions[3 * v + 2]}`) ?? [];
        const mine = same.find((m) => exact.positions[3 * m + 1] === finest.positions[3 * v + 1] && exact.elevations[m] === finest.elevations[v]);
        if (mine === undefined || exact.edgeFade[mine] !== finest.edgeFade[v]) unmatched++;
      }
      expect(unmatched).toBe(0);
      // and every valid node of the tile is there at its own height and elevation, in sample order
      const h = got.meta.heightGrid;
      let wrong = 0;
      for (let j = 0; j < S; j++) {
        for (let i = 0; i < S; i++) {
          const node = Math.min(chunk.chunkY * 64 + j, h.height - 1) * h.width + Math.min(chunk.chunkX * 64 + i, h.width - 1);
          const y = h.elevations[node];
          const k = j * S + i;
          if (y === y && (exact.positions[3 * k + 1] !== y || exact.elevations[k] !== h.geodeticElevations[node])) wrong++;
        }
      }
      expect(wrong).toBe(0);
      expect(chunk.center[0]).toBeCloseTo(ref.center[0], 2);
      expect(chunk.center[1]).toBeCloseTo(ref.center[1], 2);
      expect(chunk.center[2]).toBeCloseTo(ref.center[2], 2);
      expect(chunk.boundingRadius).toBeCloseTo(ref.boundingRadius, 2);
    }
  });
});
