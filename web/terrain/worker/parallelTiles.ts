// Tiles of one grid cut by several tile workers, one tile row at a time, and
// handed on row by row in the order one thread would produce them.
import type { PlacedGrid } from '../tiler/placeGrid';
import { tileCounts, type TileSink } from '../tiler/tileElevationGrid';
import type { TerrainChunk } from '../terrainTypes';
import { unpackRow } from './packedTiles';
import type { TileBandMessage, TileWorkerLike } from './tileBand.protocol';

const MAX_TILE_WORKERS = 4;
// below this a worker's start-up costs more than it saves
const MIN_PARALLEL_TILES = 64;
// rows given to a worker ahead, so it never waits for the next one
const ROWS_AHEAD = 2;

export function tileWorkerCount(cores: number, width: number, height: number): number {
  const { columns, rows } = tileCounts(width, height);
  if (columns * rows < MIN_PARALLEL_TILES) return 1;
  return Math.max(1, Math.min(MAX_TILE_WORKERS, cores - 1, rows));
}

export function startTileWorker(): TileWorkerLike {
  return new Worker(new URL('./tileBand.worker.ts', import.meta.url), { type: 'module', name: 'tileWorker' });
}

/** Resolves once every kept tile went to the sink; every tile worker is ended either way. */
export function tileInParallel(
  placed: PlacedGrid,
  workerCount: number,
  sink: Pick<TileSink, 'chunk'>,
  start: () => TileWorkerLike = startTileWorker,
): Promise<void> {
  const { width, height } = placed.settings;
  const { columns, rows } = tileCounts(width, height);
  const xyz = placed.rows.xyz;
  return new Promise((resolve, reject) => {
    const workers: TileWorkerLike[] = [];
    const waiting: TerrainChunk[][] = Array.from({ length: rows }, () => []);
    const finished = new Uint8Array(rows);
    let nextRow = 0;
    let current = 0;
    let sent = 0;
    let over = false;
    const end = (error?: Error) => {
      if (over) return;
      over = true;
      for (const w of workers) {
        w.onmessage = null;
        w.onerror = null;
        w.terminate();
      }
      if (error) reject(error);
      else resolve();
    };
    const give = (worker: TileWorkerLike) => {
      if (nextRow >= rows) return;
      const cy = nextRow++;
      const first = cy * 64;
      const last = Math.min(first + 64, height - 1);
      const band = xyz.slice(3 * first * width, 3 * (last + 1) * width);
      worker.postMessage({ type: 'band', cy, rows: { xyz: band, width, height, rowStart: first } }, [band.buffer]);
    };
    const onMessage = (worker: TileWorkerLike, message: TileBandMessage) => {
      if (message.type === 'error') {
        end(new Error(message.message));
        return;
      }
      waiting[message.cy] = unpackRow(message.row);
      finished[message.cy] = 1;
      while (current < rows && finished[current]) {
        for (const chunk of waiting[current]) sink.chunk(chunk, ++sent);
        waiting[current] = [];
        current++;
      }
      if (current === rows) end();
      else give(worker);
    };
    try {
      for (let i = 0; i < workerCount; i++) {
        const worker = start();
        workers.push(worker);
        worker.onmessage = (event) => {
          try {
            onMessage(worker, event.data);
          } catch (error) {
            end(error instanceof Error ? error : new Error(String(error)));
          }
        };
        worker.onerror = (event) => {
          event.preventDefault?.();
          end(new Error(event.message || 'Tile worker error during import.'));
        };
        worker.postMessage({ type: 'setup', settings: placed.settings, columns }, []);
      }
      for (let ahead = 0; ahead < ROWS_AHEAD; ahead++) for (const worker of workers) give(worker);
    } catch (error) {
      end(error instanceof Error ? error : new Error(String(error)));
    }
  });
}
