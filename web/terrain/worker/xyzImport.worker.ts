/// <reference lib="webworker" />
// xyzImportWorker: XYZ and EMO text. One request per worker; it ends itself after its last message.
import type { ImportRequest } from './import.protocol';
import { importWorkerTiling } from './streamTiles';
import { runXyzImport } from './xyzImportJob';

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = (event: MessageEvent<ImportRequest>) => {
  void runXyzImport(event.data, (message, transfer) => scope.postMessage(message, transfer ?? []), importWorkerTiling()).finally(() => scope.close());
};
