import type { FrameOrigin } from '../../geo';
import type { GridFrame } from '../tiler/gridPlacer';
import type { TileSettings } from '../tiler/placeGrid';
import type { TerrainChunk } from '../terrainTypes';
import type { GridSummary } from './gridSummary';

/**
 * Import worker to a tile worker: the settings and how many tile rows it gets,
 * then each tile row's grid rows (its 65, the last one shared with the next).
 * With a port, the tile worker posts its rows there (to the page) instead.
 */
export type TileBandRequest =
  | { type: 'setup'; settings: TileSettings; columns: number; frame: GridFrame; origin: FrameOrigin; bands: number; port?: MessagePort }
  | { type: 'band'; cy: number; elevations: Float32Array; rowStart: number };

/**
 * Tile worker to the import worker: the placed heights of each tile row's own
 * grid rows as soon as it has them, then, once every band is in, the kept
 * tiles of each row in column order (the exact level without its indices).
 */
export type TileBandMessage =
  /** once its script has run */
  | { type: 'ready' }
  /** count, min and max of the placed heights; source: the range and no-data count of the source's own rows */
  | { type: 'heights'; rowStart: number; heights: Float32Array; count: number; min: number; max: number; source: GridSummary }
  | { type: 'row'; cy: number; chunks: TerrainChunk[] }
  /** a row posted to the port: how many kept tiles it holds */
  | { type: 'rowSent'; cy: number; count: number }
  | { type: 'error'; message: string };

/** What a tile worker posts to its port. */
export type TileRowMessage = Extract<TileBandMessage, { type: 'row' }>;

/** What the pool needs of a Worker; tests hand in their own. */
export interface TileWorkerLike {
  onmessage: ((event: MessageEvent<TileBandMessage>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(message: TileBandRequest, transfer: Transferable[]): void;
  terminate(): void;
}
