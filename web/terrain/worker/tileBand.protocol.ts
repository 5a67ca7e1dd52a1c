import type { PlacedRows, TileSettings } from '../tiler/placeGrid';
import type { PackedRow } from './packedTiles';

/** Import worker to a tile worker: the settings once, then one tile row at a time. */
export type TileBandRequest =
  | { type: 'setup'; settings: TileSettings; columns: number }
  | { type: 'band'; cy: number; rows: PlacedRows };

/** Tile worker to the import worker: the kept tiles of a row in column order. */
export type TileBandMessage =
  | { type: 'row'; cy: number; row: PackedRow }
  | { type: 'error'; message: string };

/** What the pool needs of a Worker; tests hand in their own. */
export interface TileWorkerLike {
  onmessage: ((event: MessageEvent<TileBandMessage>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(message: TileBandRequest, transfer: Transferable[]): void;
  terminate(): void;
}
