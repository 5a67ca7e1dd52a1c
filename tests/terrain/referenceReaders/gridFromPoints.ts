import { checkGridSize } from '../../../web/terrain/gridSizeCap';
import type { ElevationGrid } from '../../../web/terrain/elevationGrid';
import type { TextPoints } from './textPoints';

/** A regular grid in the points' own coordinates, all no-data at first. */
export interface PointGrid {
  width: number;
  height: number;
  elevations: Float32Array;
  xMin: number;
  xMax: number;
  yMin: number;
  yMax: number;
  stepX: number;
  stepY: number;
}

function range(values: Float64Array): [number, number] {
  let min = Infinity;
  let max = -Infinity;
  for (let i = 0; i < values.length; i++) {
    const v = values[i];
    if (v < min) min = v;
    if (v > max) max = v;
  }
  return [min, max];
}

/**
 * Sorted distinct values; jitter within the tolerance joins the value before it.
 * While the runs joined are a quarter of their step wide or more, they are grid
 * lines joined, not jitter: the tolerance is halved, eight times at most.
 */
export function distinctValues(values: Float64Array, min: number, max: number): Float64Array {
  const sorted = Float64Array.from(values).sort();
  const runs = (tolerance: number) => {
    const starts: number[] = [];
    const spreads: number[] = [];
    for (const v of sorted) {
      if (starts.length === 0 || v - starts[starts.length - 1] > tolerance) {
        starts.push(v);
        spreads.push(0);
      } else spreads[spreads.length - 1] = v - starts[starts.length - 1];
    }
    const wide = starts.length >= 2 && spreads.reduce((a, b) => a + b, 0) / spreads.length > 0.25 * medianStep(Float64Array.from(starts));
    return { kept: Float64Array.from(starts), wide };
  };
  let tolerance = Math.max((0.2 * (max - min)) / Math.max(1, Math.sqrt(values.length)), 1e-9);
  const first = runs(tolerance);
  for (let halvings = 0, current = first; ; halvings++) {
    if (!current.wide) return current.kept;
    if (halvings === 8 || tolerance <= 1e-9) return first.kept;
    tolerance = Math.max(tolerance / 2, 1e-9);
    current = runs(tolerance);
  }
}

function medianStep(distinct: Float64Array): number {
  const steps = new Float64Array(distinct.length - 1);
  for (let i = 1; i < distinct.length; i++) steps[i - 1] = distinct[i] - distinct[i - 1];
  steps.sort();
  const m = steps.length >> 1;
  return steps.length % 2 === 1 ? steps[m] : (steps[m - 1] + steps[m]) / 2;
}

export function gridFromPoints(points: TextPoints): PointGrid {
  const { xs, ys, zs } = points;
  const [xMin, xMax] = range(xs);
  const [yMin, yMax] = range(ys);
  const dx = distinctValues(xs, xMin, xMax);
  const dy = distinctValues(ys, yMin, yMax);
  if (dx.length < 2 || dy.length < 2) {
    throw new Error('Data does not look like a regular grid (fewer than 2 unique longitude/latitude values).');
  }
  const stepX = medianStep(dx);
  const stepY = medianStep(dy);
  // Sized from the extent, so a wholly empty row or column keeps the points past it.
  const width = Math.round((xMax - xMin) / stepX) + 1;
  const height = Math.round((yMax - yMin) / stepY) + 1;
  checkGridSize(width, height);
  const elevations = new Float32Array(width * height).fill(NaN);
  for (let i = 0; i < xs.length; i++) {
    const c = Math.round((xs[i] - xMin) / stepX);
    const r = Math.round((ys[i] - yMin) / stepY);
    // a later point in the same cell replaces an earlier one
    if (c >= 0 && c < width && r >= 0 && r < height) elevations[r * width + c] = zs[i];
  }
  return { width, height, elevations, xMin, xMax, yMin, yMax, stepX, stepY };
}

export function gridWgs84Points(points: TextPoints, sourceFileName: string): ElevationGrid {
  const n = points.xs.length;
  if (n < 4) throw new Error(`Only ${n} valid data rows found -- check the column mapping.`);
  const g = gridFromPoints(points);
  return {
    width: g.width,
    height: g.height,
    elevations: g.elevations,
    lonMin: g.xMin,
    lonMax: g.xMax,
    latMin: g.yMin,
    latMax: g.yMax,
    resolutionLonDeg: g.stepX,
    resolutionLatDeg: g.stepY,
    sourceCrs: 'EPSG:4326',
    sourceFileName,
  };
}
