import { describe, expect, it } from 'vitest';
import { createEnuProjector } from '../../geo';
import type { ElevationGrid } from '../elevationGrid';
import type { HeightGrid, TerrainChunk, TerrainMeta } from '../terrainTypes';
import { skirtDepth, tileCounts, tileElevationGrid, type Placement } from './tileElevationGrid';

function grid(width: number, height: number, z: (c: number, r: number) => number, step = 0.0001): ElevationGrid {
  const elevations = new Float32Array(width * height);
  for (let r = 0; r < height; r++) for (let c = 0; c < width; c++) elevations[r * width + c] = z(c, r);
  return {
    width, height, elevations, lonMin: 5, lonMax: 5 + (width - 1) * step, latMin: 43, latMax: 43 + (height - 1) * step,
    resolutionLonDeg: step, resolutionLatDeg: step, sourceCrs: 'EPSG:4326', sourceFileName: 't',
  };
}

/** The nearest node of a scene point, by the grid's inverse basis. */
function nodeOf(h: HeightGrid, x: number, z: number): [number, number] {
  const det = h.stepColX * h.stepRowZ - h.stepRowX * h.stepColZ;
  const u = ((x - h.originX) * h.stepRowZ - h.stepRowX * (z - h.originZ)) / det;
  const v = (h.stepColX * (z - h.originZ) - (x - h.originX) * h.stepColZ) / det;
  return [Math.round(u), Math.round(v)];
}

function tile(g: ElevationGrid, origin?: { lon: number; lat: number; elevation: number }) {
  let meta: TerrainMeta | undefined;
  let placement: Placement | undefined;
  const chunks: TerrainChunk[] = [];
  const order: string[] = [];
  tileElevationGrid(g, origin, {
    meta(m, p) { meta = m; placement = p; order.push('meta'); },
    chunk(c) { chunks.push(c); order.push('chunk'); },
  });
  return { meta: meta!, placement: placement!, chunks, order };
}

describe('tile counts', () => {
  it.each([
    { w: 2, h: 2, want: [1, 1] },
    { w: 65, h: 65, want: [1, 1] },
    { w: 129, h: 65, want: [2, 1] },
    { w: 130, h: 65, want: [3, 1] },
    { w: 4000, h: 4000, want: [63, 63] },
  ])('$w x $h', ({ w, h, want }) => {
    const got = tileCounts(w, h);
    expect([got.columns, got.rows]).toEqual(want);
  });

  it('produces them row by row from the south-west', () => {
    const { chunks, order } = tile(grid(130, 70, () => -10));
    expect(chunks.map((c) => [c.chunkX, c.chunkY])).toEqual([[0, 0], [1, 0], [2, 0], [0, 1], [1, 1], [2, 1]]);
    expect(order[0]).toBe('meta');
  });
});

describe('skirt depth', () => {
  it.each([
    { L: 0, i: 0, res: 10, want: 12.8 },
    { L: 40, i: 4, res: 10, want: 480 },
    { L: 1, i: 1, res: 0.5, want: 4 * 1.5 },
    { L: 0, i: 0, res: 0.1, want: 2 },
  ])('level $i at $res m', ({ L, i, res, want }) => expect(skirtDepth(L, i, res)).toBeCloseTo(want, 9));
});

describe('tileElevationGrid', () => {
  it('places nodes with the curvature, in the given frame', () => {
    const g = grid(3, 3, (c, r) => -100 - c - r, 0.01);
    const origin = { lon: 5, lat: 43, elevation: 0 };
    const { meta, placement, chunks } = tile(g, origin);
    expect(placement.origin).toBe(origin);
    expect(placement.naturalOrigin.lon).toBeCloseTo(5.01, 12);
    expect(placement.naturalOrigin.lat).toBeCloseTo(43.01, 12);
    const projector = createEnuProjector(origin);
    const lod = chunks[0].lods[0];
    // the finest level keeps every node of this tiny ramp; find node (2, 2)
    const want = projector.toSceneLocal(5.02, 43.02, -104);
    let found = false;
    for (let v = 0; v < lod.baseVertexCount; v++) {
      const d = Math.hypot(lod.positions[3 * v] - want[0], lod.positions[3 * v + 1] - want[1], lod.positions[3 * v + 2] - want[2]);
      if (d < 1e-2) found = true;
    }
    expect(found).toBe(true);
    expect(meta.heightGrid.elevations[8]).toBeCloseTo(want[1], 3);
    expect(meta.heightGrid.elevations[8]).toBeLessThan(-104); // 2 km out the ground drops below the plane
  });

  it('reports sizes, resolution and the height-grid basis', () => {
    const { meta, placement } = tile(grid(11, 21, () => -5, 0.001));
    expect(placement.approxWidthMeters).toBeCloseTo(10 * 81.5, -1);
    expect(meta.resolutionMeters).toBeCloseTo((placement.approxWidthMeters / 10 + placement.approxHeightMeters / 20) / 2, 9);
    expect(meta.heightGrid.stepColX).toBeGreaterThan(80);
    expect(Math.abs(meta.heightGrid.stepColZ)).toBeLessThan(0.1);
    expect(meta.heightGrid.stepRowZ).toBeLessThan(-110);
    expect(meta).toMatchObject({ chunkGridSize: 65, errorLevels: [0, 1, 4, 12, 40], gridWidth: 11, gridHeight: 21, pointCount: 231 });
  });

  it('gives a 2 x 2 grid one tile of clamped copies', () => {
    const { chunks } = tile(grid(2, 2, (c, r) => c * 10 + r));
    expect(chunks).toHaveLength(1);
    const lod = chunks[0].lods[0];
    // four distinct heights, repeated out to 65 x 65: the finest mesh stays exact
    const ys = new Set(Array.from(lod.elevations.subarray(0, lod.baseVertexCount), (v) => Math.round(v * 1000)));
    expect(ys.size).toBeLessThanOrEqual(4);
  });

  it.each([
    { name: 'under 30 % valid is skipped', validColumns: 19, kept: 0 },
    { name: 'at least 30 % valid is kept and filled', validColumns: 20, kept: 1 },
  ])('a tile with $name', ({ validColumns, kept }) => {
    // 65 x 65: 20 full columns are 1300 of 4225 samples (30.8 %), 19 are 29.2 %
    const { chunks } = tile(grid(65, 65, (c) => (c < validColumns ? -20 - c : NaN)));
    expect(chunks).toHaveLength(kept);
    if (kept) {
      for (const lod of chunks[0].lods) for (const v of lod.positions) expect(Number.isFinite(v)).toBe(true);
    }
  });

  it('fills an isolated hole from its neighbours and fades around it', () => {
    const g = grid(65, 65, (c, r) => (c === 30 && r === 30 ? NaN : -10));
    g.elevations[29 * 65 + 30] = -12;
    const { chunks, meta } = tile(g);
    const lod = chunks[0].lods[0];
    let sawHole = false;
    for (let v = 0; v < lod.baseVertexCount; v++) {
      const [col, row] = nodeOf(meta.heightGrid, lod.positions[3 * v], lod.positions[3 * v + 2]);
      const steps = Math.abs(col - 30) + Math.abs(row - 30);
      expect(lod.edgeFade[v]).toBe(Math.min(steps / 4, 1));
      if (steps === 0) {
        sawHole = true;
        // the mean of -10, -10, -10 and -12, in scene heights
        const around = [29 * 65 + 30, 31 * 65 + 30, 30 * 65 + 29, 30 * 65 + 31].map((k) => meta.heightGrid.elevations[k]);
        expect(lod.positions[3 * v + 1]).toBeCloseTo(around.reduce((a, b) => a + b) / 4, 4);
      }
    }
    expect(sawHole).toBe(true);
  });

  it('hangs skirts from the borders and counts them after the base', () => {
    const { chunks, meta } = tile(grid(65, 65, (c, r) => -50 - 0.1 * c * r));
    for (const [i, lod] of chunks[0].lods.entries()) {
      expect(lod.triangleCount).toBe(lod.indices.length / 3);
      expect(lod.triangleCount).toBeGreaterThan(lod.baseTriangleCount);
      const skirtVertices = lod.positions.length / 3 - lod.baseVertexCount;
      // a closed loop of border vertices: one skirt vertex each, four triangles per segment
      expect(lod.triangleCount - lod.baseTriangleCount).toBe(4 * skirtVertices);
      const depth = skirtDepth(meta.errorLevels[i], i, meta.resolutionMeters);
      let lowest = Infinity;
      for (let v = 0; v < lod.baseVertexCount; v++) lowest = Math.min(lowest, lod.positions[3 * v + 1]);
      let skirtLowest = Infinity;
      for (let v = lod.baseVertexCount; v < lod.positions.length / 3; v++) skirtLowest = Math.min(skirtLowest, lod.positions[3 * v + 1]);
      expect(skirtLowest).toBeCloseTo(lowest - depth, 2);
    }
  });

  it('bounds each tile with its skirts', () => {
    const { chunks } = tile(grid(65, 65, () => -30));
    const chunk = chunks[0];
    const lod = chunk.lods[0];
    let minY = Infinity;
    for (let v = 0; v < lod.positions.length / 3; v++) minY = Math.min(minY, lod.positions[3 * v + 1]);
    let maxY = -Infinity;
    for (let v = 0; v < lod.positions.length / 3; v++) maxY = Math.max(maxY, lod.positions[3 * v + 1]);
    expect(chunk.center[1]).toBeCloseTo((minY + maxY) / 2, 3);
    expect(maxY - minY).toBeGreaterThan(2);
  });

  it('swaps the mesher winding so the surface faces up', () => {
    const { chunks } = tile(grid(65, 65, () => -30));
    const { positions: p, indices: ix, baseTriangleCount } = chunks[0].lods[1];
    for (let t = 0; t < baseTriangleCount; t++) {
      const [a, b, c] = [ix[3 * t], ix[3 * t + 1], ix[3 * t + 2]];
      const ux = p[3 * b] - p[3 * a], uz = p[3 * b + 2] - p[3 * a + 2];
      const vx = p[3 * c] - p[3 * a], vz = p[3 * c + 2] - p[3 * a + 2];
      // normal's y = u.z * v.x - u.x * v.z; positive faces up
      expect(uz * vx - ux * vz).toBeGreaterThan(0);
    }
  });

  it('refuses a grid over the size cap', () => {
    const g = grid(2, 2, () => 0);
    g.width = 6000;
    g.height = 5000;
    expect(() => tile(g)).toThrow('This grid is too large to import (6,000 x 5,000 cells, at most 25,000,000).');
  });
});

describe('true elevations far from the frame origin', () => {
  // about 43 km of seabed sloping west to east, 30 to 75 km from the origin, one node missing
  const slope = (c: number) => -100 - 0.5 * c;
  const far = grid(130, 130, (c, r) => (c === 70 && r === 20 ? NaN : slope(c)), 0.003);
  const origin = { lon: 4.7, lat: 42.7, elevation: 0 };
  const { meta, chunks } = tile(far, origin);
  const h = meta.heightGrid;

  it('keeps the nodes own elevations and their range beside the frame heights', () => {
    expect(Array.from(h.geodeticElevations)).toEqual(Array.from(far.elevations));
    expect(meta.elevationRange).toEqual({ min: slope(129), max: -100 });
    // the frame drops hundreds of metres here: heights are well below the elevations
    expect(meta.heightRange.max).toBeLessThan(-100 - 50);
    expect(meta.heightRange.min).toBeLessThan(meta.elevationRange.min - 100);
  });

  it('gives every vertex its node elevation (holes filled, skirts their tops) while y keeps the drop', () => {
    const projector = createEnuProjector(origin);
    let wrong = 0;
    let checked = 0;
    for (const chunk of chunks) {
      // the exact level holds every sample in order: its node is known
      const exact = chunk.lods[0];
      const sampleAt = new Map<string, number>();
      for (let k = 0; k < 65 * 65; k++) {
        const c = Math.min(chunk.chunkX * 64 + (k % 65), h.width - 1);
        const r = Math.min(chunk.chunkY * 64 + Math.floor(k / 65), h.height - 1);
        const y = exact.positions[3 * k + 1];
        const i = r * h.width + c;
        const want = Number.isNaN(h.elevations[i]) ? projector.toSceneLocal(5 + c * 0.003, 43 + r * 0.003, slope(c))[1] : h.elevations[i];
        if (Math.abs(exact.elevations[k] - slope(c)) > 1e-3 || Math.abs(y - want) > 0.05) wrong++;
        if (y < meta.heightRange.min - 0.1 || y > meta.heightRange.max + 0.1) wrong++;
        sampleAt.set(`${exact.positions[3 * k]},${exact.positions[3 * k + 2]}`, k);
        checked++;
      }
      for (const lod of chunk.lods) {
        const p = lod.positions;
        const border: number[] = [];
        for (let v = 0; v < lod.baseVertexCount; v++) {
          const k = sampleAt.get(`${p[3 * v]},${p[3 * v + 2]}`)!;
          if (lod.elevations[v] !== exact.elevations[k]) wrong++;
          const [i, j] = [k % 65, Math.floor(k / 65)];
          if (i === 0 || i === 64 || j === 0 || j === 64) border.push(v);
        }
        // a skirt vertex hangs 0.1 cell inside its top vertex: the nearest border vertex in x/z
        for (let s = lod.baseVertexCount; s < p.length / 3; s++) {
          let best = -1;
          let bestD = Infinity;
          for (const v of border) {
            const d = Math.hypot(p[3 * v] - p[3 * s], p[3 * v + 2] - p[3 * s + 2]);
            if (d < bestD) [best, bestD] = [v, d];
          }
          if (lod.elevations[s] !== lod.elevations[best]) wrong++;
        }
      }
    }
    expect(wrong).toBe(0);
    expect(checked).toBe(chunks.length * 65 * 65);
  });
});
