import decode, { init as initDecoder } from '@jsquash/webp/decode.js';
import encode, { init as initEncoder } from '@jsquash/webp/encode.js';
import type { DecodedImagery, PreviewPixels } from './types';

// The codec's code files live in the page's own assets, one folder each.
export const WEBP_ENCODER_DIR = '/webp/enc/';
export const WEBP_DECODER_DIR = '/webp/dec/';

/**
 * Lossless, and exact so transparent pixels keep their colour. The lowest effort:
 * reopening only has to decode, and encoding runs once per import.
 */
const LOSSLESS = { lossless: 1, exact: 1, method: 0, quality: 0 } as const;

let encoderReady: Promise<unknown> | null = null;
let decoderReady: Promise<unknown> | null = null;

/** Where the codecs come from: the page's assets unless a test hands compiled modules over. */
export function initImageryCodecs(modules?: { encoder: WebAssembly.Module; decoder: WebAssembly.Module }): void {
  if (modules) {
    // the codecs also take a compiled module in place of their options
    encoderReady = initEncoder(modules.encoder as never);
    decoderReady = initDecoder(modules.decoder as never);
    return;
  }
  // resolved against the page's own address: a custom scheme may have no origin to prefix
  const at = (dir: string, file: string) => new URL(`${dir}${file}`, globalThis.location.href).href;
  encoderReady ??= initEncoder({ locateFile: (file: string) => at(WEBP_ENCODER_DIR, file) });
  decoderReady ??= initDecoder({ locateFile: (file: string) => at(WEBP_DECODER_DIR, file) });
}

export async function encodeImageryPreview(image: Pick<DecodedImagery, 'width' | 'height' | 'rgba'>): Promise<Uint8Array> {
  initImageryCodecs();
  await encoderReady;
  const { width, height, rgba } = image;
  const data = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength);
  const pixels = { data, width, height, colorSpace: 'srgb' } as ImageData;
  return new Uint8Array(await encode(pixels, LOSSLESS));
}

export async function decodeImageryPreview(bytes: Uint8Array): Promise<PreviewPixels> {
  initImageryCodecs();
  await decoderReady;
  const copy = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength ? bytes.buffer : bytes.slice().buffer;
  const image = await decode(copy as ArrayBuffer);
  return { width: image.width, height: image.height, rgba: new Uint8Array(image.data.buffer, image.data.byteOffset, image.data.byteLength) };
}
