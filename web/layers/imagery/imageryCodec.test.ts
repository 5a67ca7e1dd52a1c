// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { createImageryCodec } from './imageryCodec';
import { ImageryReadError } from './readGeoTiffImagery';
import type { CodecReply, CodecRequest } from './codecMessages';

/** A worker that answers each request with `reply`, once the test lets it. */
function fakeWorker(reply: (request: CodecRequest) => Omit<CodecReply, 'id'> | null) {
  const made = { count: 0, terminated: false, posted: [] as CodecRequest[] };
  const make = () => {
    made.count += 1;
    const worker = {
      onmessage: null as ((event: MessageEvent<CodecReply>) => void) | null,
      onerror: null,
      postMessage(request: CodecRequest) {
        made.posted.push(request);
        const answer = reply(request);
        if (answer) queueMicrotask(() => worker.onmessage?.({ data: { ...answer, id: request.id } } as MessageEvent<CodecReply>));
      },
      terminate() {
        made.terminated = true;
      },
    };
    return worker as unknown as Worker;
  };
  return { made, make };
}

describe('the imagery codec client', () => {
  it('starts its worker on first use only, and keeps refusals as reading errors', async () => {
    const { made, make } = fakeWorker((request) =>
      request.op === 'read'
        ? { ok: false, message: '"x.tif" has no raster bands.', readError: true }
        : { ok: false, message: 'Decoding error', readError: false },
    );
    const codec = createImageryCodec(make);
    expect(made.count).toBe(0);
    const refused = await codec.readGeoTiffImagery(new Uint8Array(1), 'x.tif').catch((e: unknown) => e);
    expect(refused).toBeInstanceOf(ImageryReadError);
    expect((refused as Error).message).toBe('"x.tif" has no raster bands.');
    const failed = await codec.decodeImageryPreview(new Uint8Array(1)).catch((e: unknown) => e);
    expect(failed).not.toBeInstanceOf(ImageryReadError);
    expect((failed as Error).message).toBe('Decoding error');
    expect(made.count).toBe(1);
  });

  it('fails what is still waiting when it is ended, and everything after', async () => {
    const { made, make } = fakeWorker(() => null);
    const codec = createImageryCodec(make);
    const waiting = codec.decodeImageryPreview(new Uint8Array(1));
    codec.dispose();
    await expect(waiting).rejects.toThrow('The imagery worker was ended.');
    await expect(codec.readGeoTiffImagery(new Uint8Array(1), 'x.tif')).rejects.toThrow('The imagery worker was ended.');
    expect(made.terminated).toBe(true);
    expect(made.posted).toHaveLength(1);
  });
});
