// Places a grid in the project frame and cuts it into 65-sample tiles with
// five error levels, streaming the meta first and then each kept tile.
import type { FrameOrigin } from '../../geo';
import type { ElevationGrid } from '../elevationGrid';
import { checkGridSize } from '../gridSizeCap';
import { CHUNK_GRID_SIZE, type TerrainChunk, type TerrainMeta } from '../terrainTypes';
import { placeGrid, type PlacedGrid, type Placement } from './placeGrid';
import { TileCutter } from './tileCutter';
import { TileRowBand } from './tileRowBand';

export { skirtDepth, type Placement } from './placeGrid';

export interface TileSink {
  meta(terrainMeta: TerrainMeta, placement: Placement): void;
  chunk(chunk: TerrainChunk, sent: number): void;
}

export function tileCounts(width: number, height: number): { columns: number; rows: number } {
  const cells = CHUNK_GRID_SIZE - 1;
  return { columns: Math.ceil((width - 1) / cells), rows: Math.ceil((height - 1) / cells) };
}

/** Places the grid and hands the meta to the sink; the sink may transfer the height grid away. */
export function placeAndAnnounce(grid: ElevationGrid, frameOrigin: FrameOrigin | undefined, sink: TileSink): PlacedGrid {
  checkGridSize(grid.width, grid.height);
  const placed = placeGrid(grid, frameOrigin);
  sink.meta(placed.terrainMeta, placed.placement);
  return placed;
}

/** The whole job on this thread. */
export function tileElevationGrid(grid: ElevationGrid, frameOrigin: FrameOrigin | undefined, sink: TileSink): void {
  const placed = placeAndAnnounce(grid, frameOrigin, sink);
  const cutter = new TileCutter(placed.settings);
  const band = new TileRowBand(placed.placer, grid);
  const { columns, rows } = tileCounts(grid.width, grid.height);
  let sent = 0;
  for (let cy = 0; cy < rows; cy++) {
    const placedRows = band.place(cy);
    for (let cx = 0; cx < columns; cx++) {
      const chunk = cutter.cut(placedRows, cx, cy);
      if (chunk) sink.chunk(chunk, ++sent);
    }
  }
}
