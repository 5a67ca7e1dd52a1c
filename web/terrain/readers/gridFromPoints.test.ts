import { describe, expect, it } from 'vitest';
import { MAX_GRID_CELLS } from '../gridSizeCap';
import { gridFromPoints, gridWgs84Points } from './gridFromPoints';
import type { TextPoints } from './textPoints';

function points(list: number[][]): TextPoints {
  return {
    xs: Float64Array.from(list, (p) => p[0]),
    ys: Float64Array.from(list, (p) => p[1]),
    zs: Float64Array.from(list, (p) => p[2]),
    skippedRows: 0,
  };
}

function lattice(cols: number, rows: number, step: number, jitter = 0, z = (c: number, r: number) => c + 10 * r): number[][] {
  const out: number[][] = [];
  let k = 0;
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) {
      const wobble = jitter * Math.sin(k++ * 12.9898);
      out.push([5 + c * step + wobble, 43 + r * step - wobble, z(c, r)]);
    }
  }
  return out;
}

describe('gridding text points', () => {
  it('places a shuffled lattice north-up, south row first', () => {
    const list = lattice(4, 3, 0.001).reverse();
    const g = gridWgs84Points(points(list), 'a.xyz');
    expect([g.width, g.height]).toEqual([4, 3]);
    expect(Array.from(g.elevations)).toEqual([0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23]);
    expect([g.lonMin, g.latMin, g.sourceCrs]).toEqual([5, 43, 'EPSG:4326']);
    expect(g.lonMax).toBeCloseTo(5.003, 12);
    expect(g.resolutionLonDeg).toBeCloseTo(0.001, 12);
  });

  it('joins jitter below the tolerance into one column', () => {
    const g = gridFromPoints(points(lattice(50, 40, 0.001, 0.00002)));
    expect([g.width, g.height]).toEqual([50, 40]);
    expect(g.elevations.every((v) => !Number.isNaN(v))).toBe(true);
  });

  it.each([
    { name: 'a long, thin survey', cols: 2000, rows: 20, jitter: 0 },
    { name: 'a long, thin survey with jitter', cols: 2000, rows: 20, jitter: 0.000004 },
    { name: 'a tall, narrow survey with jitter', cols: 15, rows: 1500, jitter: 0.000004 },
  ])('keeps every grid line of $name', ({ cols, rows, jitter }) => {
    // the tolerance from the extent over the square root of the point count is wider than the spacing here
    const g = gridFromPoints(points(lattice(cols, rows, 0.0005, jitter)));
    expect([g.width, g.height]).toEqual([cols, rows]);
    expect(g.stepX).toBeCloseTo(0.0005, 6);
    expect(g.elevations.every((v) => !Number.isNaN(v))).toBe(true);
  });

  it('lets a later point in a cell replace an earlier one', () => {
    const list = lattice(2, 2, 1);
    list.push([5, 43, 99]);
    const g = gridFromPoints(points(list));
    expect(g.elevations[0]).toBe(99);
    expect(g.replacedPoints).toBe(1);
  });

  it('keeps the points past a wholly empty column', () => {
    // columns 0, 1, 3, 4 hold points; column 2 is empty
    const list = lattice(5, 3, 1).filter((p) => p[0] !== 7);
    const g = gridFromPoints(points(list));
    expect(g.width).toBe(5);
    expect(g.elevations[4]).toBe(4);
    expect(Number.isNaN(g.elevations[2])).toBe(true);
  });

  it.each([
    { name: 'three rows', list: lattice(3, 1, 1), error: 'Only 3 valid data rows found -- check the column mapping.' },
    { name: 'one longitude', list: [[5, 1, 0], [5, 2, 0], [5, 3, 0], [5, 4, 0]], error: 'Data does not look like a regular grid (fewer than 2 unique longitude/latitude values).' },
  ])('refuses $name', ({ list, error }) => {
    expect(() => gridWgs84Points(points(list), 'a')).toThrow(error);
  });

  it('refuses a grid over the size cap before allocating it', () => {
    // scattered soundings, not a grid: about 25 n nodes, over the cap for 1.5 million points
    let seed = 1;
    const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    const n = 1_500_000;
    const scattered: TextPoints = {
      xs: Float64Array.from({ length: n }, random),
      ys: Float64Array.from({ length: n }, random),
      zs: new Float64Array(n),
      skippedRows: 0,
    };
    expect(() => gridFromPoints(scattered)).toThrow(/^This grid is too large to import \(\d[\d,]* x \d[\d,]* cells, at most [\d,]+\)\.$/);
    expect(MAX_GRID_CELLS).toBeGreaterThanOrEqual(16_000_000);
    // 1.5 million points take about 2 s alone, and several times that beside a loaded suite
  }, 30_000);
});
