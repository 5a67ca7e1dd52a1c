import { ImageryReadError } from './readGeoTiffImagery';
import type { CodecReply, CodecRequest } from './codecMessages';
import type { DecodedImagery, PreviewPixels } from './types';

/** The reader and the preview codec of one project window, run off the page thread. */
export interface ImageryCodec {
  readGeoTiffImagery(bytes: Uint8Array, name: string): Promise<DecodedImagery>;
  encodeImageryPreview(image: Pick<DecodedImagery, 'width' | 'height' | 'rgba'>): Promise<Uint8Array>;
  decodeImageryPreview(bytes: Uint8Array): Promise<PreviewPixels>;
  /** Ends the worker; calls still waiting fail. */
  dispose(): void;
}

type Pending = { resolve: (value: unknown) => void; reject: (error: Error) => void };
type Ask = { [K in CodecRequest['op']]: Omit<Extract<CodecRequest, { op: K }>, 'id'> }[CodecRequest['op']];

const ENDED = 'The imagery worker was ended.';

/** The worker is made on first use, so a project without imagery never starts it. */
export function createImageryCodec(makeWorker: () => Worker = defaultWorker): ImageryCodec {
  let worker: Worker | null = null;
  let ended = false;
  let nextId = 1;
  const pending = new Map<number, Pending>();

  const failAll = (message: string) => {
    for (const { reject } of pending.values()) reject(new Error(message));
    pending.clear();
  };

  const started = (): Worker => {
    if (worker) return worker;
    const made = makeWorker();
    made.onmessage = (event: MessageEvent<CodecReply>) => {
      const reply = event.data;
      const waiting = pending.get(reply.id);
      if (!waiting) return;
      pending.delete(reply.id);
      if (reply.ok) waiting.resolve(reply.value);
      else waiting.reject(reply.readError ? new ImageryReadError(reply.message) : new Error(reply.message));
    };
    made.onerror = (event: ErrorEvent) => {
      event.preventDefault();
      failAll(`The imagery worker failed: ${event.message || 'it could not start'}`);
    };
    worker = made;
    return made;
  };

  const ask = <T>(request: Ask): Promise<T> => {
    if (ended) return Promise.reject(new Error(ENDED));
    const id = nextId++;
    return new Promise<T>((resolve, reject) => {
      pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
      started().postMessage({ ...request, id });
    });
  };

  return {
    readGeoTiffImagery: (bytes, name) => ask({ op: 'read', bytes, name }),
    encodeImageryPreview: (image) => ask({ op: 'encode', image: { width: image.width, height: image.height, rgba: image.rgba } }),
    decodeImageryPreview: (bytes) => ask({ op: 'decode', bytes }),
    dispose: () => {
      ended = true;
      worker?.terminate();
      worker = null;
      failAll(ENDED);
    },
  };
}

function defaultWorker(): Worker {
  return new Worker(new URL('./imageryCodecWorker.ts', import.meta.url), { type: 'module', name: 'imagery' });
}
