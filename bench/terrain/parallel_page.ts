// The parallel figure's page: the seamount grid as a GEBCO grid file, imported
// through runImportWorker by the raster worker with its tile workers, or by
// the same job tiling on its own thread.
import { encodeGebcoGridFile, runImportWorker, type ImportResult } from '../../web/terrain/index';
import { startImportWorker, type ImportWorkerLike } from '../../web/terrain/worker/runImportWorker';
import type { TerrainImportMessage } from '../../web/terrain/worker/import.protocol';
import { seamountGrid } from './benchGrid';

const grid = seamountGrid(Number(new URLSearchParams(location.search).get('n') ?? 4000));
const file = encodeGebcoGridFile({
  bounds: { lonMin: grid.lonMin, lonMax: grid.lonMax, latMin: grid.latMin, latMax: grid.latMax },
  gridWidth: grid.width, gridHeight: grid.height, elevations: grid.elevations, elevationRange: { min: -4800, max: -1200 },
  metadata: { source: 'GEBCO', datasetVersion: 'bench', resolutionArcsec: 1.8, downloadedAtMs: 0, sourceUrl: 'u', attribution: 'a', disclaimer: 'd' },
});

// each array once, by level: the exact level's indices and all-ones edge fades are
// shared by many tiles, and a tile's moving arrays may be views of one buffer;
// hidden is what the held buffers hold beyond the arrays counted
function bytesPerLevel(result: ImportResult) {
  const held = [0, 0, 0, 0, 0];
  const buffers = new Set<ArrayBufferLike>();
  const views = new Set<string>();
  const ids = new Map<ArrayBufferLike, number>();
  for (const chunk of result.mesh.chunks) {
    chunk.lods.forEach((lod, i) => {
      for (const a of [lod.positions, lod.indices, lod.elevations, lod.edgeFade]) {
        if (!ids.has(a.buffer)) ids.set(a.buffer, ids.size);
        const key = `${ids.get(a.buffer)}:${a.byteOffset}`;
        buffers.add(a.buffer);
        if (views.has(key)) continue;
        views.add(key);
        held[i] += a.byteLength;
      }
    });
  }
  let total = 0;
  for (const b of buffers) total += b.byteLength;
  const hidden = total - held.reduce((x, y) => x + y, 0);
  return { held, hidden, distinctBuffers: buffers.size, arrays: result.mesh.chunks.length * 20 };
}

(window as unknown as Record<string, unknown>).tileOnce = async (parallel: boolean) => {
  let tilingStarted = 0;
  const marks: Record<string, number> = {};
  // notes when the meta and the first tile reach the page, to split the time
  const watched = (worker: ImportWorkerLike): ImportWorkerLike => {
    let handler: ImportWorkerLike['onmessage'] = null;
    const real = worker as unknown as Worker;
    real.onmessage = (event: MessageEvent<TerrainImportMessage>) => {
      // tiles straight from the tile workers are first named by a 'tiles' message
      const type = event.data.type === 'tiles' ? 'chunk' : event.data.type;
      if ((type === 'meta' || type === 'chunk') && !marks[type]) marks[type] = performance.now();
      handler?.(event);
    };
    return {
      set onmessage(h) { handler = h; },
      get onmessage() { return handler; },
      set onerror(h) { worker.onerror = h; },
      get onerror() { return worker.onerror; },
      postMessage: (m) => worker.postMessage(m),
      terminate: () => worker.terminate(),
    };
  };
  const start = parallel
    ? () => watched(startImportWorker('raster'))
    : () => watched(new Worker(new URL('./single_tiler.worker.ts', import.meta.url), { type: 'module', name: 'rasterImportWorker' }));
  const run = runImportWorker(
    { type: 'import', format: 'gebco', sourceFileName: 'seamount.gebco', buffer: file.buffer },
    (phase) => {
      if (phase === 'Building the terrain') tilingStarted = performance.now();
    },
    start,
  );
  const result = await run.result;
  const ended = performance.now();
  const seconds = (ended - tilingStarted) / 1000;
  const split = { placing: (marks.meta - tilingStarted) / 1000, firstTile: (marks.chunk - marks.meta) / 1000, tiles: (ended - marks.chunk) / 1000 };
  return { seconds, split, tiles: result.mesh.chunks.length, cells: (grid.width - 1) * (grid.height - 1), memory: bytesPerLevel(result) };
};
(window as unknown as Record<string, unknown>).benchReady = true;
