/// <reference lib="webworker" />
// The baseline of the parallel figure: the raster import worker's job with its tiles cut on its own thread.
import type { ImportRequest } from '../../web/terrain/worker/import.protocol';
import { runRasterImport } from '../../web/terrain/worker/rasterImportJob';

const scope = self as unknown as DedicatedWorkerGlobalScope;
scope.onmessage = (event: MessageEvent<ImportRequest>) => {
  void runRasterImport(event.data, (message, transfer) => scope.postMessage(message, transfer ?? []), { cores: 1, startTileWorker: null }).finally(() =>
    scope.close(),
  );
};
