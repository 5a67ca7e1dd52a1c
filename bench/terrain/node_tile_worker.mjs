// A tile worker on a Node thread: the page's tile worker job over worker_threads messages.
import { parentPort, workerData } from 'node:worker_threads';

const { tileBandJob } = await import(workerData.lib);
const run = tileBandJob((message, transfer) => parentPort.postMessage(message, transfer ?? []));
parentPort.on('message', (message) => run(message));
// the bench waits for this before timing workers started beforehand, as an import starts them before its read
parentPort.postMessage({ type: 'ready' });
