/// <reference lib="webworker" />
// A tile worker: started by an import worker, ended with it.
import type { TileBandRequest } from './tileBand.protocol';
import { tileBandJob } from './tileBandJob';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const run = tileBandJob((message, transfer) => scope.postMessage(message, transfer ?? []));
scope.onmessage = (event: MessageEvent<TileBandRequest>) => run(event.data);
scope.postMessage({ type: 'ready' });
