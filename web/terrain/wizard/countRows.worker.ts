// Reads one slice of a picked file and sums up its lines, off the page's thread.
import { summariseChunk } from './lineSummary';

self.onmessage = async (event: MessageEvent<{ id: number; blob: Blob }>) => {
  const { id, blob } = event.data;
  try {
    const summary = summariseChunk(new Uint8Array(await blob.arrayBuffer()));
    self.postMessage({ id, summary });
  } catch (error) {
    self.postMessage({ id, error: error instanceof Error ? error.message : String(error) });
  }
};
