// A tile worker's job: cut each tile row it is given and send its kept tiles in one message.
import { TileCutter } from '../tiler/tileCutter';
import type { TerrainChunk } from '../terrainTypes';
import { packRow } from './packedTiles';
import type { TileBandMessage, TileBandRequest } from './tileBand.protocol';

export function tileBandJob(post: (message: TileBandMessage, transfer?: Transferable[]) => void): (request: TileBandRequest) => void {
  let cutter: TileCutter | null = null;
  let columns = 0;
  return (request) => {
    try {
      if (request.type === 'setup') {
        cutter = new TileCutter(request.settings);
        columns = request.columns;
        return;
      }
      if (!cutter) throw new Error('Tile worker received a tile row before its settings.');
      const chunks: TerrainChunk[] = [];
      for (let cx = 0; cx < columns; cx++) {
        const chunk = cutter.cut(request.rows, cx, request.cy);
        if (chunk) chunks.push(chunk);
      }
      const row = packRow(chunks);
      post({ type: 'row', cy: request.cy, row }, [row.words]);
    } catch (error) {
      post({ type: 'error', message: error instanceof Error ? error.message : String(error) });
    }
  };
}
