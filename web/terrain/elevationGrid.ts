/**
 * A reader's output and the tiler's input: nodes row-major, south row first,
 * each row west to east; metres positive up; NaN marks no data. The bounds are
 * the first and last node, not the outer cell edges.
 */
export interface ElevationGrid {
  width: number;
  height: number;
  elevations: Float32Array;
  lonMin: number;
  lonMax: number;
  latMin: number;
  latMax: number;
  resolutionLonDeg: number;
  resolutionLatDeg: number;
  sourceCrs: string;
  sourceFileName: string;
}

export interface GeoBounds {
  latMin: number;
  latMax: number;
  lonMin: number;
  lonMax: number;
}

/** en-US grouping, the one locale of the terrain texts. */
export function groupedNumber(value: number): string {
  return value.toLocaleString('en-US', { maximumFractionDigits: 20 });
}
