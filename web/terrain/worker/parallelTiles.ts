// Tiles of one grid cut by several tile workers: tile row cy goes to worker
// cy mod n, which places its rows' nodes, sends their heights, then cuts its
// rows in order. The meta goes out once every height is in, then the rows
// in the order one thread would produce them.
import type { FrameOrigin } from '../../geo';
import type { ElevationGrid } from '../elevationGrid';
import { checkGridSize } from '../gridSizeCap';
import { frameGrid, terrainMetaOf } from '../tiler/placeGrid';
import { tileCounts, type TileSink } from '../tiler/tileElevationGrid';
import type { TerrainChunk } from '../terrainTypes';
import { emptySummary, joinSummary, type GridSummary } from './gridSummary';
import { restoreSharedArrays } from './sharedLevelArrays';
import type { TileBandMessage, TileWorkerLike } from './tileBand.protocol';

const MAX_TILE_WORKERS = 8;
// below this a worker's start-up costs more than it saves
const MIN_PARALLEL_TILES = 64;

/** The most tile workers any grid gets on this many cores. */
export function tileWorkersAtMost(cores: number): number {
  return Math.max(1, Math.min(MAX_TILE_WORKERS, cores - 1));
}

export function tileWorkerCount(cores: number, width: number, height: number): number {
  const { columns, rows } = tileCounts(width, height);
  if (columns * rows < MIN_PARALLEL_TILES) return 1;
  return Math.min(tileWorkersAtMost(cores), rows);
}

/**
 * Starts count tile workers now and hands them out first: started while the
 * file is still being read, their start-up is over before the tiling needs them.
 */
export function prestartedTileWorkers(start: () => TileWorkerLike, count: number): () => TileWorkerLike {
  const ready = Array.from({ length: count }, () => start());
  return () => ready.shift() ?? start();
}

// how long a read waits at most for its tile workers to be up
const READY_WAIT_MS = 300;

export interface EarlyTileWorkers {
  take: () => TileWorkerLike;
  /** settles once each has said it is up or has failed, or after a short wait */
  ready: Promise<void>;
}

/**
 * Starts count tile workers now, as prestartedTileWorkers does, and says when
 * they are up: a worker's start needs its starting thread free now and then,
 * so a long read on that thread would hold them back. One that fails to start
 * is dropped and a fresh one handed out instead, whose failure is then heard.
 */
export function startTileWorkersEarly(start: () => TileWorkerLike, count: number): EarlyTileWorkers {
  let pending = count;
  let settle!: () => void;
  const ready = new Promise<void>((resolve) => (settle = resolve));
  const timer = setTimeout(settle, READY_WAIT_MS);
  const workers = Array.from({ length: count }, () => start());
  const failed = new Set<TileWorkerLike>();
  const done = () => {
    if (--pending > 0) return;
    clearTimeout(timer);
    settle();
  };
  for (const worker of workers) {
    worker.onmessage = (event) => {
      if (event.data.type !== 'ready') return;
      worker.onmessage = null;
      done();
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      worker.onmessage = null;
      worker.onerror = null;
      failed.add(worker);
      worker.terminate();
      done();
    };
  }
  const take = () => {
    for (let w = workers.shift(); w; w = workers.shift()) if (!failed.has(w)) return w;
    return start();
  };
  return { take, ready };
}

export function startTileWorker(): TileWorkerLike {
  return new Worker(new URL('./tileBand.worker.ts', import.meta.url), { type: 'module', name: 'tileWorker' });
}

/**
 * How the tile workers end once tiling is over, whatever its outcome: ended
 * here, or left idle to end with the worker thread that started them, which
 * ends right after its last message. Chromium never ends a worker that is
 * itself ended while its own tile workers are still ending, so an import
 * worker leaves them to go with it.
 */
export type TileWorkersEnd = 'terminate' | 'with-this-thread';

/**
 * Rows that tile workers post straight to the page: each worker is handed its
 * port, and each row, in the order one thread would cut it, is announced with
 * its count of kept tiles and how many tiles went before it.
 */
export interface RowsToPage {
  portFor(worker: number): MessagePort;
  row(cy: number, count: number, sentBefore: number): void;
}

/**
 * Resolves once the meta and every kept tile went to the sink; every tile
 * worker is ended either way, as `ending` says. The source grid's summary,
 * joined from the workers' rows, goes to onSummary just before the meta.
 */
export function tileInParallel(
  grid: ElevationGrid,
  frameOrigin: FrameOrigin | undefined,
  workerCount: number,
  sink: TileSink,
  start: () => TileWorkerLike = startTileWorker,
  onSummary: (summary: GridSummary) => void = () => {},
  ending: TileWorkersEnd = 'terminate',
  rowsToPage?: RowsToPage,
): Promise<void> {
  checkGridSize(grid.width, grid.height);
  const framed = frameGrid(grid, frameOrigin);
  const { width, height } = grid;
  const { columns, rows } = tileCounts(width, height);
  const heights = new Float32Array(width * height);
  const range = { count: 0, min: Infinity, max: -Infinity };
  const source = emptySummary();
  return new Promise((resolve, reject) => {
    const workers: TileWorkerLike[] = [];
    // a row's tiles, or the count of those that went to the page
    const waiting: (TerrainChunk[] | number | null)[] = new Array(rows).fill(null);
    let heightBands = 0;
    let announced = false;
    let current = 0;
    let sent = 0;
    let over = false;
    const end = (error?: Error) => {
      if (over) return;
      over = true;
      for (const w of workers) {
        w.onmessage = null;
        w.onerror = null;
        if (ending === 'terminate') w.terminate();
      }
      if (error) reject(error);
      else resolve();
    };
    const flush = () => {
      if (!announced) return;
      while (current < rows && waiting[current] !== null) {
        const row = waiting[current]!;
        if (typeof row === 'number') {
          rowsToPage?.row(current, row, sent);
          sent += row;
        } else {
          for (const chunk of row) sink.chunk(chunk, ++sent);
        }
        waiting[current] = null;
        current++;
      }
      if (current === rows) end();
    };
    const onMessage = (message: TileBandMessage) => {
      if (message.type === 'ready') return;
      if (message.type === 'error') {
        end(new Error(message.message));
        return;
      }
      if (message.type === 'heights') {
        heights.set(message.heights, message.rowStart * width);
        range.count += message.count;
        if (message.min < range.min) range.min = message.min;
        if (message.max > range.max) range.max = message.max;
        joinSummary(source, message.source);
        if (++heightBands === rows) {
          announced = true;
          onSummary(source);
          // the bands were copies, so the grid still holds every node's own elevation
          const elevations = source.noData === width * height ? { min: 0, max: 0 } : source;
          sink.meta(terrainMetaOf(framed, heights, range, grid.elevations.slice(), elevations), framed.placement);
        }
      } else if (message.type === 'rowSent') {
        waiting[message.cy] = message.count;
      } else {
        for (const chunk of message.chunks) restoreSharedArrays(chunk);
        waiting[message.cy] = message.chunks;
      }
      flush();
    };
    try {
      for (let i = 0; i < workerCount; i++) {
        const worker = start();
        workers.push(worker);
        worker.onmessage = (event) => {
          try {
            onMessage(event.data);
          } catch (error) {
            end(error instanceof Error ? error : new Error(String(error)));
          }
        };
        worker.onerror = (event) => {
          event.preventDefault?.();
          end(new Error(event.message || 'Tile worker error during import.'));
        };
        const bands = Math.floor((rows - 1 - i) / workerCount) + 1;
        const frame = { width, height, lonMin: grid.lonMin, latMin: grid.latMin, resolutionLonDeg: grid.resolutionLonDeg, resolutionLatDeg: grid.resolutionLatDeg };
        const port = rowsToPage?.portFor(i);
        worker.postMessage({ type: 'setup', settings: framed.settings, columns, frame, origin: framed.placement.origin, bands, port }, port ? [port] : []);
      }
      for (let cy = 0; cy < rows; cy++) {
        const first = cy * 64;
        const last = Math.min(first + 64, height - 1);
        const elevations = grid.elevations.slice(first * width, (last + 1) * width);
        workers[cy % workerCount].postMessage({ type: 'band', cy, elevations, rowStart: first }, [elevations.buffer]);
      }
    } catch (error) {
      end(error instanceof Error ? error : new Error(String(error)));
    }
  });
}
