/// <reference lib="webworker" />
// The window's imagery worker: GeoTIFF decoding and the preview codec, which take
// seconds on a large mosaic and would freeze the page thread.
import { encodeImageryPreview, decodeImageryPreview } from './imageryPreview';
import { ImageryReadError, readGeoTiffImagery } from './readGeoTiffImagery';
import type { CodecReply, CodecRequest } from './codecMessages';

const scope = self as unknown as DedicatedWorkerGlobalScope;

async function answer(request: CodecRequest): Promise<{ value: unknown; transfer: Transferable[] }> {
  switch (request.op) {
    case 'read': {
      const image = await readGeoTiffImagery(request.bytes, request.name);
      return { value: image, transfer: [image.rgba.buffer] };
    }
    case 'encode': {
      const webp = await encodeImageryPreview(request.image);
      return { value: webp, transfer: [webp.buffer] };
    }
    case 'decode': {
      const pixels = await decodeImageryPreview(request.bytes);
      return { value: pixels, transfer: [pixels.rgba.buffer] };
    }
  }
}

scope.onmessage = (event: MessageEvent<CodecRequest>) => {
  const request = event.data;
  answer(request).then(
    ({ value, transfer }) => scope.postMessage({ id: request.id, ok: true, value } satisfies CodecReply, transfer),
    (error: unknown) =>
      scope.postMessage({
        id: request.id,
        ok: false,
        message: error instanceof Error ? error.message : String(error),
        readError: error instanceof ImageryReadError,
      } satisfies CodecReply),
  );
};
