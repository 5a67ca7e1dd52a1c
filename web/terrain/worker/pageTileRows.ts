// The page's ends of the tile workers' ports: each row is kept as it arrives
// until the import worker says its tiles come next, then let go.
import type { TerrainChunk } from '../terrainTypes';
import type { TileRowMessage } from './tileBand.protocol';

export class PageTileRows {
  readonly #rows = new Map<number, TerrainChunk[]>();
  readonly #ports: MessagePort[] = [];

  /** onRow runs after each row is in. */
  constructor(private readonly onRow: () => void) {}

  listen(ports: MessagePort[]): void {
    for (const port of ports) {
      this.#ports.push(port);
      port.onmessage = (event: MessageEvent<TileRowMessage>) => {
        const { cy, chunks } = event.data;
        // a row without kept tiles is never named
        if (chunks.length > 0) this.#rows.set(cy, chunks);
        this.onRow();
      };
    }
  }

  has(cy: number): boolean {
    return this.#rows.has(cy);
  }

  /** The row's tiles from..from+count; the row is let go with its last tile. */
  take(cy: number, from: number, count: number): TerrainChunk[] {
    const row = this.#rows.get(cy);
    if (!row || from + count > row.length) throw new Error(`Import worker named tiles ${from}..${from + count} of tile row ${cy}, which holds ${row?.length ?? 0}.`);
    if (from + count === row.length) this.#rows.delete(cy);
    return row.slice(from, from + count);
  }

  close(): void {
    for (const port of this.#ports) {
      port.onmessage = null;
      port.close();
    }
    this.#ports.length = 0;
    this.#rows.clear();
  }
}
