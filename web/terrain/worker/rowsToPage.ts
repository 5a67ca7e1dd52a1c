// Tile rows that the tile workers post straight to the page: one channel a
// worker, the page's ends handed over first; then, for each row in the order
// one thread cuts them, which of its tiles come next, split where a progress
// message falls, so the page keeps one thread's order and progress.
import { PROGRESS_EVERY_TILES } from '../terrainTypes';
import type { PostMessage, TerrainImportMessage } from './import.protocol';
import type { RowsToPage } from './parallelTiles';

/** The progress message due after the sent-th tile, if one is. */
export function progressAfter(sent: number): TerrainImportMessage | null {
  return sent % PROGRESS_EVERY_TILES === 0 ? { type: 'progress', phase: `Building the terrain (${sent} tiles)` } : null;
}

export function rowsToPageOver(workers: number, post: PostMessage): RowsToPage {
  const channels = Array.from({ length: workers }, () => new MessageChannel());
  const ports = channels.map((c) => c.port2);
  post({ type: 'tilePorts', ports }, ports);
  return {
    portFor: (worker) => channels[worker].port1,
    row(cy, count, sentBefore) {
      for (let from = 0; from < count; ) {
        const sent = sentBefore + from;
        const take = Math.min(count - from, PROGRESS_EVERY_TILES - (sent % PROGRESS_EVERY_TILES));
        post({ type: 'tiles', cy, from, count: take });
        from += take;
        const progress = progressAfter(sentBefore + from);
        if (progress) post(progress);
      }
    },
  };
}
