// A tile worker's job: place the grid rows of every tile row it is given and
// send their heights at once, then cut its rows in order, one message a row,
// to the page's port when it was given one (telling its parent the count).
import { GridPlacer } from '../tiler/gridPlacer';
import type { PlacedRows } from '../tiler/placeGrid';
import { TileCutter } from '../tiler/tileCutter';
import type { TerrainChunk } from '../terrainTypes';
import { emptySummary, summariseValues } from './gridSummary';
import { movedBuffersOf, packChunk } from './packedChunk';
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
  const placed: { cy: number; rows: PlacedRows }[] = [];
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
      const xyz = new Float32Array(3 * elevations.length);
      const heights = new Float32Array(elevations.length);
      // a tile row's last grid row is the next one's first: its heights go with the next
      const own = rowStart + rowCount === height ? rowCount : rowCount - 1;
      const range = { count: 0, min: Infinity, max: -Infinity };
      placer.placeRows(rowStart, rowStart + own, elevations, rowStart, xyz, heights, range);
      placer.placeRows(rowStart + own, rowStart + rowCount, elevations, rowStart, xyz, heights, { count: 0, min: 0, max: 0 });
      const ownHeights = heights.slice(0, own * width);
      const source = summariseValues(elevations, 0, own * width, emptySummary());
      post({ type: 'heights', rowStart, heights: ownHeights, ...range, source }, [ownHeights.buffer]);
      placed.push({ cy, rows: { xyz, width, height, rowStart } });
      if (placed.length < expected) return;
      placed.sort((a, b) => a.cy - b.cy);
      // each band's placed nodes are let go once its row is cut
      for (let band = placed.shift(); band; band = placed.shift()) {
        const chunks: TerrainChunk[] = [];
        for (let cx = 0; cx < columns; cx++) {
          const chunk = cutter.cut(band.rows, cx, band.cy);
          if (chunk) chunks.push(rowPort ? chunkForPosting(chunk) : packChunk(chunkForPosting(chunk)));
        }
        if (rowPort) {
          rowPort.postMessage({ type: 'row', cy: band.cy, chunks }, movedBuffersOf(chunks));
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
