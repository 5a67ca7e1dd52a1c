import { describe, expect, it } from 'vitest';
import { applyFootprint } from './applyFootprint';
import { PassGrid } from './PassGrid';

type XZ = [number, number];
const square = (x: number, z: number, side: number): XZ[] => [[x, z], [x + side, z], [x + side, z + side], [x, z + side]];
const cellsOf = (grid: PassGrid) => [...grid.entries()].map(([cx, cz, cell]) => [cx, cz, cell.passCount]);

function mulberry32(seed: number) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Every cell centre of the bounds tested on its own: odd crossings strictly to its right means inside.
function bruteForce(polygon: XZ[], size: number): string[] {
  const xs = polygon.map((p) => p[0]);
  const zs = polygon.map((p) => p[1]);
  const inside: string[] = [];
  for (let cz = Math.floor(Math.min(...zs) / size); cz <= Math.floor(Math.max(...zs) / size); cz++) {
    for (let cx = Math.floor(Math.min(...xs) / size); cx <= Math.floor(Math.max(...xs) / size); cx++) {
      const px = (cx + 0.5) * size;
      const pz = (cz + 0.5) * size;
      let right = 0;
      polygon.forEach((a, i) => {
        const b = polygon[(i + 1) % polygon.length];
        const [lo, hi] = a[1] <= b[1] ? [a, b] : [b, a];
        if (lo[1] <= pz && hi[1] > pz && lo[0] + ((pz - lo[1]) * (hi[0] - lo[0])) / (hi[1] - lo[1]) > px) right++;
      });
      if (right % 2 === 1) inside.push(`${cx},${cz}`);
    }
  }
  return inside.sort();
}

describe('PassGrid', () => {
  it('counts overlapping footprints of one pass once and a later one again', () => {
    const grid = new PassGrid();
    grid.applyPolygon(square(0, 0, 2), 5);
    grid.applyPolygon(square(1, 0, 2), 6);
    expect(grid.getPassCount(2, 1)).toBe(1);
    expect(grid.applyPolygon(square(1, 0, 2), 9)).toContainEqual({ cx: 2, cz: 1, passCount: 2 });
    expect(grid.getPassCount(0, 0)).toBe(1);
    expect(grid.getCell(2, 1)).toEqual({ passCount: 2, lastSeq: 9 });
    expect(grid.getCell(50, 50)).toBeNull();
  });

  it('counts a new run again over the cells of a stored one', () => {
    const grid = new PassGrid();
    grid.applyPolygon(square(0, 0, 1), 40);
    grid.applyPolygon(square(0, 0, 1), 143);
    expect(cellsOf(grid)).toEqual([[0, 0, 2], [0, 1, 2], [1, 0, 2], [1, 1, 2]].sort((a, b) => a[1] - b[1] || a[0] - b[0]));
  });

  it.each([
    ['a polygon over a million cells', square(0, 0, 600)],
    ['a polygon with NaN', [[0, 0], [1, 0], [Number.NaN, 1]] as XZ[]],
    ['a polygon out at 1e12 m', [[1e12, 0], [1e12 + 1, 0], [1e12, 1]] as XZ[]],
    ['a polygon reaching past the key range', square(2 ** 24 - 1, 0, 2)],
    ['two points', [[0, 0], [1, 1]] as XZ[]],
    ['collinear points', [[0, 0], [1, 1], [2, 2]] as XZ[]],
  ])('leaves the grid alone for %s', (_name, polygon) => {
    const grid = new PassGrid();
    expect(grid.applyPolygon(polygon, 1)).toEqual([]);
    expect(grid.touchedCount).toBe(0);
    expect(grid.bounds()).toBeNull();
  });

  it.each([
    ['a square on cell edges', square(0, 0, 1), [[0, 0], [1, 0], [0, 1], [1, 1]]],
    // The vertex (0, 0.75) lies on the scan line of row 1 and counts once there.
    ['a triangle with a vertex on a scan line', [[0, 0.75], [2, 0], [2, 1.5]] as XZ[], [[3, 0], [0, 1], [1, 1], [2, 1], [3, 1], [3, 2]]],
  ])('covers exactly the cells of %s', (_name, polygon, expected) => {
    const grid = new PassGrid();
    grid.applyPolygon(polygon, 0);
    expect(cellsOf(grid)).toEqual(expected.map(([cx, cz]) => [cx, cz, 1]));
    expect(grid.bounds()).toEqual({
      minCx: Math.min(...expected.map((c) => c[0])),
      maxCx: Math.max(...expected.map((c) => c[0])),
      minCz: Math.min(...expected.map((c) => c[1])),
      maxCz: Math.max(...expected.map((c) => c[1])),
    });
  });

  it('covers the cells a brute-force test of every centre finds, on 1,000 random convex polygons', () => {
    const random = mulberry32(20261224);
    for (let n = 0; n < 1000; n++) {
      const [cx, cz] = [(random() - 0.5) * 100, (random() - 0.5) * 100];
      const radius = 0.2 + random() * 15;
      const angles = Array.from({ length: 3 + Math.floor(random() * 6) }, () => random() * 2 * Math.PI).sort((a, b) => a - b);
      const polygon: XZ[] = angles.map((a) => [cx + radius * Math.cos(a), cz + radius * Math.sin(a)]);
      const grid = new PassGrid();
      grid.applyPolygon(polygon, n);
      const got = [...grid.entries()].map(([x, z]) => `${x},${z}`).sort();
      expect(got, `polygon ${n}`).toEqual(bruteForce(polygon, 0.5));
    }
    // Under a second on a quiet machine; room for a loaded one.
  }, 30_000);

  it('visits a range of its cells with their counts, as its entries give them', () => {
    const grid = new PassGrid();
    grid.applyPolygon(square(0, 0, 3), 1);
    grid.applyPolygon(square(1, 1, 3), 10);
    const visited: number[][] = [];
    grid.forEachCell((cx, cz, n) => visited.push([cx, cz, n]), 0, 20);
    grid.forEachCell((cx, cz, n) => visited.push([cx, cz, n]), 20);
    expect(visited).toEqual([...grid.entries()].map(([cx, cz, cell]) => [cx, cz, cell.passCount]));
    expect(visited.some(([, , n]) => n === 2)).toBe(true);
  });

  it('forgets everything on clear', () => {
    const grid = new PassGrid();
    grid.applyPolygon(square(0, 0, 3), 1);
    grid.clear();
    expect([grid.touchedCount, grid.bounds(), grid.getPassCount(1, 1)]).toEqual([0, null, 0]);
  });
});

describe('applyFootprint', () => {
  const footprint = (seq: number, x: number, connectedToPrev: boolean) => ({
    seq,
    timestampMs: seq * 500,
    corners: square(x, 0, 1).map(([px, pz]) => [px, -10, pz] as [number, number, number]),
    connectedToPrev,
  });

  it('paints the area swept between connected footprints, and only then', () => {
    const [a, b] = [footprint(0, 0, false), footprint(1, 4, true)];
    const swept = new PassGrid();
    applyFootprint(swept, a, null);
    const cells = applyFootprint(swept, b, a);
    expect(swept.getPassCount(5, 1)).toBe(1); // between the two
    expect(cells).toContainEqual({ cx: 5, cz: 1, passCount: 1 });
    const apart = new PassGrid();
    applyFootprint(apart, a, null);
    applyFootprint(apart, { ...b, connectedToPrev: false }, a);
    expect(apart.getPassCount(5, 1)).toBe(0);
    expect(apart.touchedCount).toBe(8);
    expect(swept.touchedCount).toBe(20);
  });
});
