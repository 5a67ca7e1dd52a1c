import { checkGridSize } from '../gridSizeCap';
import type { ElevationGrid } from '../elevationGrid';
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
  /** points that a later point in the same cell replaced */
  replacedPoints: number;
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
 * The distinct exact values of a list, in no order: gridded text repeats each
 * coordinate many times. Scattered points hardly repeat; for them it gives up
 * and returns a copy of every value, which sorts to the same distinct values.
 */
function uniqueValues(values: Float64Array): Float64Array {
  const giveUp = Math.max(1 << 16, values.length >> 3);
  let capacity = 1024;
  let keys = new Float64Array(capacity);
  let used = new Uint8Array(capacity);
  let count = 0;
  const bits = new Float64Array(1);
  const words = new Uint32Array(bits.buffer);
  const slot = (v: number, mask: number) => {
    bits[0] = v;
    return (Math.imul(words[0] ^ Math.imul(words[1], 0x9e3779b1), 0x85ebca6b) >>> 7) & mask;
  };
  // a value equal to the one before it, or to the one a row before (the
  // distance at which the last repeat was met), is in the table already
  let period = 0;
  let firstAt = new Int32Array(capacity);
  const find = (v: number, mask: number): number => {
    let i = slot(v, mask);
    while (used[i]) {
      if (keys[i] === v) return i;
      i = (i + 1) & mask;
    }
    return -1 - i;
  };
  for (let n = 0; n < values.length; n++) {
    const v = values[n];
    if (n > 0 && (v === values[n - 1] || (period > 0 && period <= n && v === values[n - period]))) continue;
    const at = find(v, capacity - 1);
    if (at >= 0) {
      period = n - firstAt[at];
      continue;
    }
    used[-1 - at] = 1;
    keys[-1 - at] = v;
    firstAt[-1 - at] = n;
    if (++count > giveUp) return Float64Array.from(values);
    if (count * 2 > capacity) {
      const oldKeys = keys;
      const oldUsed = used;
      const oldFirstAt = firstAt;
      capacity *= 2;
      keys = new Float64Array(capacity);
      used = new Uint8Array(capacity);
      firstAt = new Int32Array(capacity);
      for (let i = 0; i < oldKeys.length; i++) {
        if (!oldUsed[i]) continue;
        const free = -1 - find(oldKeys[i], capacity - 1);
        used[free] = 1;
        keys[free] = oldKeys[i];
        firstAt[free] = oldFirstAt[i];
      }
    }
  }
  const out = new Float64Array(count);
  for (let i = 0, k = 0; i < capacity; i++) if (used[i]) out[k++] = keys[i];
  return out;
}

/** The first value of each run whose steps stay within the tolerance, and the runs' mean spread. */
function clusterSorted(sorted: Float64Array, tolerance: number): { kept: Float64Array; meanSpread: number } {
  const kept = new Float64Array(sorted.length);
  let count = 0;
  let spread = 0;
  for (let i = 0; i < sorted.length; i++) {
    if (count === 0 || sorted[i] - kept[count - 1] > tolerance) {
      if (count > 0) spread += sorted[i - 1] - kept[count - 1];
      kept[count++] = sorted[i];
    }
  }
  if (count > 0) spread += sorted[sorted.length - 1] - kept[count - 1];
  return { kept: kept.subarray(0, count), meanSpread: count > 0 ? spread / count : 0 };
}

const MAX_TOLERANCE_HALVINGS = 8;

/**
 * Sorted distinct values; jitter within the tolerance joins the value before
 * it. Repeats never pass the tolerance test, so clustering the sorted unique
 * values gives the same values as clustering every value sorted.
 * The tolerance comes from the extent over the square root of the point count,
 * which assumes a roughly square grid: along the long side of a long, thin
 * survey it exceeds the spacing and would join neighbouring grid lines. Runs as
 * wide as a quarter of the step they leave are lines joined, not jitter, so the
 * tolerance is halved until the runs are narrow (a few times at most).
 */
export function distinctValues(values: Float64Array, min: number, max: number): Float64Array {
  const sorted = uniqueValues(values).sort();
  let tolerance = Math.max((0.2 * (max - min)) / Math.max(1, Math.sqrt(values.length)), 1e-9);
  const first = clusterSorted(sorted, tolerance);
  let current = first;
  for (let halvings = 0; current.kept.length >= 2 && current.meanSpread > 0.25 * medianStep(current.kept); halvings++) {
    if (halvings === MAX_TOLERANCE_HALVINGS || tolerance <= 1e-9) return first.kept;
    tolerance = Math.max(tolerance / 2, 1e-9);
    current = clusterSorted(sorted, tolerance);
  }
  return current.kept;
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
  const taken = new Uint8Array(width * height);
  let replacedPoints = 0;
  for (let i = 0; i < xs.length; i++) {
    const c = Math.round((xs[i] - xMin) / stepX);
    const r = Math.round((ys[i] - yMin) / stepY);
    if (c < 0 || c >= width || r < 0 || r >= height) continue;
    // a later point in the same cell replaces an earlier one
    const cell = r * width + c;
    replacedPoints += taken[cell];
    taken[cell] = 1;
    elevations[cell] = zs[i];
  }
  return { width, height, elevations, xMin, xMax, yMin, yMax, stepX, stepY, replacedPoints };
}

export function gridWgs84Points(points: TextPoints, sourceFileName: string): ElevationGrid & { replacedPoints: number } {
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
    replacedPoints: g.replacedPoints,
  };
}
