import { Pool } from 'geotiff';
import { DECODER_START_TIMEOUT_MS, FallbackDecoder } from './fallbackDecoder';

/** A pool of block decoders for one read, ended by the reader once its blocks are in. */
export type StartTileDecoders = () => Pool;

// The import worker's own thread joins the copying; the tile workers come after the read.
const POOL_SIZE = Math.max(1, Math.min(4, (globalThis.navigator?.hardwareConcurrency ?? 2) - 1));

/** A pool whose workers each fall back to this thread when they cannot start. */
export function decoderPool(size: number, createWorker: () => Worker, startTimeoutMs = DECODER_START_TIMEOUT_MS): Pool {
  return new Pool(size, () => new FallbackDecoder(createWorker, startTimeoutMs) as unknown as Worker);
}

/** Decoders in workers of our own bundle (the library's default is a blob: script the page's policy refuses). */
export const startTileDecoders: StartTileDecoders = () =>
  decoderPool(POOL_SIZE, () => new Worker(new URL('./geoTiffTiles.worker.ts', import.meta.url), { type: 'module', name: 'geoTiffTileWorker' }));
