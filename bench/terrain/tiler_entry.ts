// What the tiling figures run: our tiler, the one before it and raw martini.
/// <reference path="../../tests/terrain/referenceTiler/martini.d.ts" />
export { seamountGrid } from './benchGrid';
export { tileElevationGrid } from '../../web/terrain/tiler/tileElevationGrid';
export { tileElevationGrid as referenceTileElevationGrid } from '../../tests/terrain/referenceTiler/tileElevationGrid';
export { default as Martini } from '@mapbox/martini';
export { chunkForKeeping, chunkForPosting } from '../../web/terrain/worker/sharedLevelArrays';
export { prestartedTileWorkers, tileInParallel, tileWorkerCount } from '../../web/terrain/worker/parallelTiles';
export { tileBandJob } from '../../web/terrain/worker/tileBandJob';
