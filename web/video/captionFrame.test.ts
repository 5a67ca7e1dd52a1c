import { afterEach, describe, expect, it, vi } from 'vitest';
import { CAPTION_ENCODE_FAILED, captionFrame, NO_CAPTION_CONTEXT } from './captionFrame';

// jsdom decodes and draws nothing: the decoded image and the canvas are stood in for. The real
// decoding and drawing are proven in a browser end to end.
afterEach(() => vi.unstubAllGlobals());

function standIns({ context, encoded }: { context: boolean; encoded: Blob | null }) {
  const image = { width: 640, height: 360, close: vi.fn() };
  vi.stubGlobal('createImageBitmap', vi.fn(async () => image));
  const ctx = {
    drawImage: vi.fn(),
    save() {},
    restore() {},
    strokeText: vi.fn(),
    fillText: vi.fn(),
  };
  const canvas = document.createElement('canvas');
  canvas.getContext = (() => (context ? ctx : null)) as typeof canvas.getContext;
  canvas.toBlob = (done, type, quality) => {
    canvas.dataset.encoding = `${type} ${quality}`;
    done(encoded);
  };
  const create = document.createElement.bind(document);
  vi.spyOn(document, 'createElement').mockImplementation((tag: string) => (tag === 'canvas' ? canvas : create(tag)));
  return { image, ctx, canvas };
}

describe('captionFrame', () => {
  it('draws the frame at its own size, releases it, captions it and encodes a JPEG at 0.92', async () => {
    const { image, ctx, canvas } = standIns({ context: true, encoded: { arrayBuffer: async () => new Uint8Array([0xff, 0xd8, 1, 2]).buffer } as Blob });
    const bytes = await captionFrame(new Uint8Array([0xff, 0xd8, 0xff, 0xd9]), ['Comanche', 'Depth 12.3 m']);
    const decoded = vi.mocked(createImageBitmap).mock.calls[0][0] as Blob;
    expect([decoded.type, decoded.size]).toEqual(['image/jpeg', 4]);
    expect([canvas.width, canvas.height, canvas.dataset.encoding]).toEqual([640, 360, 'image/jpeg 0.92']);
    expect(ctx.drawImage).toHaveBeenCalledWith(image, 0, 0);
    expect(image.close).toHaveBeenCalledTimes(1);
    expect(ctx.fillText.mock.calls.map((call) => call[0])).toEqual(['Comanche', 'Depth 12.3 m']);
    expect(Array.from(bytes)).toEqual([0xff, 0xd8, 1, 2]);
  });

  it.each([
    ['no 2D context', { context: false, encoded: null }, NO_CAPTION_CONTEXT],
    ['no encoded result', { context: true, encoded: null }, CAPTION_ENCODE_FAILED],
  ])('fails with %s', async (_, setup, text) => {
    const { image } = standIns(setup);
    await expect(captionFrame(new Uint8Array([0xff, 0xd8]), ['x'])).rejects.toThrow(text);
    expect(image.close).toHaveBeenCalledTimes(1);
  });
});
