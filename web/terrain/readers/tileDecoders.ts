import { Pool } from 'geotiff';

/** A pool of block decoders for one read, ended by the reader once its blocks are in. */
export type StartTileDecoders = () => Pool;

// The import worker's own thread joins the copying; the tile workers come after the read.
const POOL_SIZE = Math.max(1, Math.min(4, (globalThis.navigator?.hardwareConcurrency ?? 2) - 1));

/** Decoders in workers of our own bundle (the library's default is a blob: script the page's policy refuses). */
export const startTileDecoders: StartTileDecoders = () =>
  new Pool(POOL_SIZE, () => new Worker(new URL('./geoTiffTiles.worker.ts', import.meta.url), { type: 'module', name: 'geoTiffTileWorker' }));
