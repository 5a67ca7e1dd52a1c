/// <reference lib="webworker" />
// rasterImportWorker: GeoTIFF, NetCDF-3 and GEBCO grid files. One request per worker; it ends itself after its last message.
import type { ImportRequest } from './import.protocol';
import { importWorkerTiling } from './streamTiles';
import { runRasterImport } from './rasterImportJob';

const scope = self as unknown as DedicatedWorkerGlobalScope;

// the request arrived as this worker's own copy, so its bytes may hold the heights
scope.onmessage = (event: MessageEvent<ImportRequest>) => {
  void runRasterImport(event.data, (message, transfer) => scope.postMessage(message, transfer ?? []), importWorkerTiling(), true).finally(() =>
    scope.close(),
  );
};
