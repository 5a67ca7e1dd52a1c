import type { FrameOrigin } from '../../geo';
import type { ImportMetadata, ImportResult, TerrainChunk, TerrainMeta } from '../terrainTypes';
import { PageTileRows } from './pageTileRows';
import { chunkForKeeping } from './sharedLevelArrays';
import { IMPORT_CANCELLED, type ImportRequest, type TerrainImportMessage } from './import.protocol';

/** What runImportWorker needs of a Worker; tests hand in their own. */
export interface ImportWorkerLike {
  onmessage: ((event: MessageEvent<TerrainImportMessage>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(message: ImportRequest): void;
  terminate(): void;
}

export type ImportWorkerKind = 'xyz' | 'raster';

export function startImportWorker(kind: ImportWorkerKind): ImportWorkerLike {
  // Vite bundles each module worker with what it imports (geodesy included, three.js not)
  return kind === 'xyz'
    ? new Worker(new URL('./xyzImport.worker.ts', import.meta.url), { type: 'module', name: 'xyzImportWorker' })
    : new Worker(new URL('./rasterImport.worker.ts', import.meta.url), { type: 'module', name: 'rasterImportWorker' });
}

export interface ImportRun {
  result: Promise<ImportResult>;
  /** Ends the worker and rejects with "Import cancelled.", whatever the worker had done. */
  cancel(): void;
}

export function runImportWorker(
  request: ImportRequest,
  onPhase?: (phase: string) => void,
  start: (kind: ImportWorkerKind) => ImportWorkerLike = startImportWorker,
): ImportRun {
  const worker = start(request.format === 'xyz' || request.format === 'emo' ? 'xyz' : 'raster');
  let settled = false;
  let resolveRun!: (result: ImportResult) => void;
  let rejectRun!: (error: Error) => void;
  const result = new Promise<ImportResult>((resolve, reject) => {
    resolveRun = resolve;
    rejectRun = reject;
  });
  // the import worker's messages, held in order while one names tiles of a row still on its way
  const queue: TerrainImportMessage[] = [];
  const rows = new PageTileRows(() => drain());
  const finish = (outcome: () => void) => {
    if (settled) return;
    settled = true;
    worker.onmessage = null;
    worker.onerror = null;
    worker.terminate();
    rows.close();
    queue.length = 0;
    outcome();
  };

  let meta: { metadata: ImportMetadata; origin: FrameOrigin; naturalOrigin: FrameOrigin; terrainMeta: TerrainMeta } | null = null;
  let chunks: TerrainChunk[] = [];
  const handle = (message: TerrainImportMessage) => {
    switch (message.type) {
      case 'progress':
        onPhase?.(message.phase);
        break;
      case 'meta':
        meta = message;
        chunks = [];
        break;
      case 'chunk':
        if (meta) chunks.push(chunkForKeeping(message.chunk));
        break;
      case 'tilePorts':
        rows.listen(message.ports);
        break;
      case 'tiles':
        for (const chunk of rows.take(message.cy, message.from, message.count)) if (meta) chunks.push(chunkForKeeping(chunk));
        break;
      case 'done': {
        const m = meta;
        if (!m) {
          finish(() => rejectRun(new Error('Import worker sent "done" before any metadata.')));
          break;
        }
        finish(() =>
          resolveRun({ metadata: m.metadata, origin: m.origin, naturalOrigin: m.naturalOrigin, mesh: { ...m.terrainMeta, chunks } }),
        );
        break;
      }
      case 'error':
        finish(() => rejectRun(new Error(message.message)));
        break;
    }
  };
  function drain() {
    try {
      while (!settled && queue.length > 0) {
        const next = queue[0];
        if (next.type === 'tiles' && !rows.has(next.cy)) return;
        queue.shift();
        handle(next);
      }
    } catch (error) {
      finish(() => rejectRun(error instanceof Error ? error : new Error(String(error))));
    }
  }
  worker.onmessage = (event) => {
    // a failure ends the import at once, whatever is still on its way
    if (event.data.type === 'error') handle(event.data);
    else {
      queue.push(event.data);
      drain();
    }
  };
  worker.onerror = (event) => {
    event.preventDefault?.();
    finish(() => rejectRun(new Error(event.message || 'Worker error during import.')));
  };
  worker.postMessage(request);
  return {
    result,
    cancel: () => finish(() => rejectRun(new Error(IMPORT_CANCELLED))),
  };
}
