// Reads a navigation log off the page's thread: a six-hour log takes seconds to parse.
import { parseNavigationLog } from './navigationLog';
import { packResult } from './packedResult';

self.onmessage = async (event: MessageEvent<{ file: Blob }>) => {
  try {
    const packed = packResult(parseNavigationLog(await event.data.file.text()));
    self.postMessage({ packed }, { transfer: [packed.samples.buffer] });
  } catch (error) {
    self.postMessage({ error: error instanceof Error ? error.message : String(error) });
  }
};
