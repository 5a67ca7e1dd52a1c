// The part both workers share: tile a checked grid and stream the messages.
import type { ElevationGrid } from '../elevationGrid';
import { checkElevationGrid } from '../readers/checkElevationGrid';
import type { ImportMetadata } from '../terrainTypes';
import { tileElevationGrid, type Placement, type TileSink } from '../tiler/tileElevationGrid';
import { startTileWorker, startTileWorkersEarly, tileInParallel, tileWorkerCount, tileWorkersAtMost, type TileWorkersEnd } from './parallelTiles';
import { movedBuffersOf } from './packedChunk';
import { emptySummary, summariseValues, type GridSummary } from './gridSummary';
import { progressAfter, rowsToPageOver } from './rowsToPage';
import { chunkForPosting } from './sharedLevelArrays';
import type { TileWorkerLike } from './tileBand.protocol';
import type { ImportRequest, PostMessage } from './import.protocol';

export interface MetadataExtras {
  pointCount: number;
  skippedRows: number;
  sourceCrs?: string;
  sourceSpacingMeters?: number;
  outsideCells?: number;
  replacedPoints?: number;
}

export function summariseGrid(grid: ElevationGrid): GridSummary {
  return summariseValues(grid.elevations, 0, grid.elevations.length, emptySummary());
}

export function importMetadataOf(grid: ElevationGrid, placement: Placement, extras: MetadataExtras, { min, max, noData }: GridSummary): ImportMetadata {
  const e = grid.elevations;
  const outside = extras.outsideCells ?? 0;
  const metadata: ImportMetadata = {
    sourceFileName: grid.sourceFileName,
    pointCount: extras.pointCount,
    skippedRows: extras.skippedRows,
    lonRange: { min: grid.lonMin, max: grid.lonMax },
    latRange: { min: grid.latMin, max: grid.latMax },
    elevationRange: noData === e.length ? { min: 0, max: 0 } : { min, max },
    center: placement.center,
    gridWidth: grid.width,
    gridHeight: grid.height,
    resolutionLonDeg: grid.resolutionLonDeg,
    resolutionLatDeg: grid.resolutionLatDeg,
    approxWidthMeters: placement.approxWidthMeters,
    approxHeightMeters: placement.approxHeightMeters,
    missingCells: noData - outside,
  };
  if (extras.sourceCrs !== undefined) metadata.sourceCrs = extras.sourceCrs;
  if (extras.sourceSpacingMeters !== undefined) metadata.sourceSpacingMeters = extras.sourceSpacingMeters;
  if (extras.outsideCells !== undefined) metadata.outsideCells = extras.outsideCells;
  if (extras.replacedPoints !== undefined) metadata.replacedPoints = extras.replacedPoints;
  return metadata;
}

/** How tiles are cut: tile workers where this thread can start them, else this thread alone. */
export interface TilingOptions {
  cores: number;
  startTileWorker: (() => TileWorkerLike) | null;
  /** 'terminate' unless said */
  tileWorkersEnd?: TileWorkersEnd;
  /** tile workers post their rows straight to the page over ports of their own */
  rowsToPage?: boolean;
  /** settles once tile workers started early are up */
  tileWorkersReady?: Promise<void>;
}

// a source this small is tiled on one thread, so its read need not wait for tile workers
const WAIT_BUFFER_BYTES = 1 << 20;
const WAIT_TEXT_CHARS = 4 << 20;

/**
 * What a long read waits for first: tile workers started early coming up, when
 * the source is large enough to use them; null when nothing is waited for, so
 * a job without tile workers still runs through without yielding.
 */
export function tileWorkersUp(request: ImportRequest, tiling: TilingOptions | undefined): Promise<void> | null {
  const large = (request.buffer?.byteLength ?? 0) >= WAIT_BUFFER_BYTES || (request.text?.length ?? 0) >= WAIT_TEXT_CHARS;
  return large && tiling?.tileWorkersReady ? tiling.tileWorkersReady : null;
}

function defaultTiling(): TilingOptions {
  return {
    cores: globalThis.navigator?.hardwareConcurrency ?? 1,
    startTileWorker: typeof Worker === 'function' ? startTileWorker : null,
    rowsToPage: typeof MessageChannel === 'function',
  };
}

/**
 * For an import worker, which ends itself after its last message and takes its
 * tile workers with it, those it never used too; they start before the file is read.
 */
export function importWorkerTiling(tiling: TilingOptions = defaultTiling()): TilingOptions {
  // one worker at most means this thread tiles alone
  const most = tileWorkersAtMost(tiling.cores);
  if (!tiling.startTileWorker || most < 2) return { ...tiling, tileWorkersEnd: 'with-this-thread' };
  const early = startTileWorkersEarly(tiling.startTileWorker, most);
  return { ...tiling, startTileWorker: early.take, tileWorkersReady: early.ready, tileWorkersEnd: 'with-this-thread' };
}

/** Resolves after "done"; on a thread that cannot start workers it finishes before it returns. */
export async function streamTiles(
  grid: ElevationGrid,
  request: ImportRequest,
  extras: (grid: ElevationGrid, summary: GridSummary) => MetadataExtras,
  post: PostMessage,
  tiling: TilingOptions = defaultTiling(),
): Promise<void> {
  checkElevationGrid(grid);
  post({ type: 'progress', phase: 'Building the terrain' });
  // tile workers summarise their own rows, which leaves this thread free while they come up
  let source: GridSummary | null = null;
  let summary: { extras: MetadataExtras; grid: GridSummary } | null = null;
  const summarise = () => {
    source ??= summariseGrid(grid);
    return (summary ??= { extras: extras(grid, source), grid: source });
  };
  const sink: TileSink = {
    meta(terrainMeta, placement) {
      const { extras: more, grid: source } = summarise();
      const metadata = importMetadataOf(grid, placement, more, source);
      post(
        { type: 'meta', metadata, origin: placement.origin, naturalOrigin: placement.naturalOrigin, terrainMeta },
        [terrainMeta.heightGrid.elevations.buffer as ArrayBuffer, terrainMeta.heightGrid.geodeticElevations.buffer as ArrayBuffer],
      );
    },
    chunk(chunk, sent) {
      const posted = chunkForPosting(chunk);
      post({ type: 'chunk', chunk: posted }, movedBuffersOf([posted]));
      const progress = progressAfter(sent);
      if (progress) post(progress);
    },
  };
  const workers = tiling.startTileWorker ? tileWorkerCount(tiling.cores, grid.width, grid.height) : 1;
  if (workers > 1 && tiling.startTileWorker) {
    const direct = tiling.rowsToPage ? rowsToPageOver(workers, post) : undefined;
    const joined = (part: GridSummary) => (source = part);
    await tileInParallel(grid, request.frameOrigin, workers, sink, tiling.startTileWorker, joined, tiling.tileWorkersEnd, direct);
  } else {
    tileElevationGrid(grid, request.frameOrigin, sink);
  }
  post({ type: 'progress', phase: 'Done' });
  post({ type: 'done' });
}

export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
