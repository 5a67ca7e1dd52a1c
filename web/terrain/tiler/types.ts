// Types the tiler's steps share, kept apart so the steps import one another one way only.

/** Grid rows rowStart onwards as scene x, y, z per node (y NaN at no-data, x and z at elevation 0 there). */
export interface PlacedRows {
  xyz: Float32Array;
  /** the same rows' source elevations, NaN at no-data */
  elevations: Float32Array;
  width: number;
  /** rows of the whole grid */
  height: number;
  rowStart: number;
}
