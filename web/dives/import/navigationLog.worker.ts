// Reads a navigation log off the page's thread: a six-hour log takes seconds to parse.
import { parseNavigationLog } from './navigationLog';

self.onmessage = async (event: MessageEvent<{ file: Blob }>) => {
  try {
    const result = parseNavigationLog(await event.data.file.text());
    self.postMessage({ result });
  } catch (error) {
    self.postMessage({ error: error instanceof Error ? error.message : String(error) });
  }
};
