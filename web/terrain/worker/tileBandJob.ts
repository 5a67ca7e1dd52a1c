// A tile worker's job: work out the heights of every tile row it is given and
// send them at once, then place and cut its rows in order, one message a row,
// to the page's port when it was given one (telling its parent the count),
// each such row's tiles in one buffer.
import { GridPlacer } from '../tiler/gridPlacer';
import { RowBuffer } from '../tiler/rowBuffer';
import type { PlacedRows } from '../tiler/types';
import { TileCutter } from '../tiler/tileCutter';
import { CHUNK_GRID_SIZE, type TerrainChunk } from '../terrainTypes';
import { emptySummary, summariseValues } from './gridSummary';
import { movedBuffersOf } from './packedChunk';
import { chunkForPosting } from './sharedLevelArrays';
import type { TileBandMessage, TileBandRequest } from './tileBand.protocol';

export function tileBandJob(post: (message: TileBandMessage, transfer?: Transferable[]) => void): (request: TileBandRequest) => void {
  let cutter: TileCutter | null = null;
  let placer: GridPlacer | null = null;
  let columns = 0;
  let expected = 0;
  let width = 0;
  let height = 0;
  let rowPort: MessagePort | null = null;
  const rowBuffer = new RowBuffer();
  // each tile row's source rows, kept until its turn to be cut
  const bands: { cy: number; elevations: Float32Array; rowStart: number }[] = [];
  return (request) => {
    try {
      if (request.type === 'setup') {
        cutter = new TileCutter(request.settings);
        placer = new GridPlacer(request.frame, request.origin);
        columns = request.columns;
        expected = request.bands;
        ({ width, height } = request.settings);
        rowPort = request.port ?? null;
        return;
      }
      if (!cutter || !placer) throw new Error('Tile worker received a tile row before its settings.');
      const { cy, elevations, rowStart } = request;
      const rowCount = elevations.length / width;
      // a tile row's last grid row is the next one's first: its heights go with the next
      const own = rowStart + rowCount === height ? rowCount : rowCount - 1;
      const range = { count: 0, min: Infinity, max: -Infinity };
      const heights = new Float32Array(own * width);
      placer.placeRowHeights(rowStart, rowStart + own, elevations, rowStart, heights, range);
      const source = summariseValues(elevations, 0, own * width, emptySummary());
      post({ type: 'heights', rowStart, heights, ...range, source }, [heights.buffer]);
      bands.push({ cy, elevations, rowStart });
      if (bands.length < expected) return;
      bands.sort((a, b) => a.cy - b.cy);
      // every row is placed again into one band reused from row to row, as the heights went first
      const xyz = new Float32Array(3 * CHUNK_GRID_SIZE * width);
      const scratchHeights = new Float32Array(CHUNK_GRID_SIZE * width);
      const unused = { count: 0, min: 0, max: 0 };
      for (let band = bands.shift(); band; band = bands.shift()) {
        const end = band.rowStart + band.elevations.length / width;
        placer.placeRows(band.rowStart, end, band.elevations, band.rowStart, xyz, scratchHeights, unused);
        const rows: PlacedRows = { xyz, elevations: band.elevations, width, height, rowStart: band.rowStart };
        // a row going to the page moves in one buffer; one relayed tile by tile keeps a buffer per tile
        const row = rowPort ? rowBuffer : undefined;
        const cut: TerrainChunk[] = [];
        for (let cx = 0; cx < columns; cx++) {
          const chunk = cutter.cut(rows, cx, band.cy, row);
          if (chunk) cut.push(chunk);
        }
        const moved = row ? [row.finish()] : null;
        const chunks = cut.map(chunkForPosting);
        if (rowPort) {
          rowPort.postMessage({ type: 'row', cy: band.cy, chunks }, moved ?? movedBuffersOf(chunks));
          post({ type: 'rowSent', cy: band.cy, count: chunks.length });
        } else {
          post({ type: 'row', cy: band.cy, chunks }, movedBuffersOf(chunks));
        }
      }
    } catch (error) {
      post({ type: 'error', message: error instanceof Error ? error.message : String(error) });
    }
  };
}
