// The placed grid rows of one tile row at a time, in one buffer reused from
// row to row: the whole grid's positions (12 bytes a node, fresh memory the
// system must fault in) are never held at once.
import type { ElevationGrid } from '../elevationGrid';
import { CHUNK_GRID_SIZE } from '../terrainTypes';
import type { GridPlacer } from './gridPlacer';
import type { PlacedRows } from './types';

const S = CHUNK_GRID_SIZE;

export class TileRowBand {
  readonly #placer: GridPlacer;
  readonly #grid: Pick<ElevationGrid, 'width' | 'height' | 'elevations'>;
  readonly #xyz: Float32Array;
  readonly #heights: Float32Array;

  constructor(placer: GridPlacer, grid: Pick<ElevationGrid, 'width' | 'height' | 'elevations'>) {
    this.#placer = placer;
    this.#grid = grid;
    const rows = Math.min(S, grid.height);
    this.#xyz = new Float32Array(3 * rows * grid.width);
    this.#heights = new Float32Array(rows * grid.width);
  }

  /** Tile row cy's grid rows, placed; valid until the next call. */
  place(cy: number): PlacedRows {
    const { width, height, elevations } = this.#grid;
    const first = cy * (S - 1);
    const end = Math.min(first + S, height);
    // heights and range were taken for the meta already
    const unused = { count: 0, min: 0, max: 0 };
    const own = elevations.subarray(first * width, end * width);
    this.#placer.placeRows(first, end, own, first, this.#xyz, this.#heights, unused);
    return { xyz: this.#xyz, elevations: own, width, height, rowStart: first };
  }
}
