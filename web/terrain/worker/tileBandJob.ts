// A tile worker's job: cut each tile row it is given and send the kept tiles.
import { TileCutter } from '../tiler/tileCutter';
import type { TerrainLod } from '../terrainTypes';
import type { TileBandMessage, TileBandRequest } from './tileBand.protocol';

export function lodBuffers(lods: TerrainLod[], withFade: boolean): ArrayBuffer[] {
  return lods.flatMap((l) => {
    const own = [l.positions.buffer, l.indices.buffer, l.elevations.buffer] as ArrayBuffer[];
    return withFade ? [...own, l.edgeFade.buffer as ArrayBuffer] : own;
  });
}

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
      for (let cx = 0; cx < columns; cx++) {
        const chunk = cutter.cut(request.rows, cx, request.cy);
        // between workers the edge fade moves too; only the page gets copies
        if (chunk) post({ type: 'tile', cy: request.cy, chunk }, lodBuffers(chunk.lods, true));
      }
      post({ type: 'band-done', cy: request.cy });
    } catch (error) {
      post({ type: 'error', message: error instanceof Error ? error.message : String(error) });
    }
  };
}
