// What the figures run: the readers and the tiler exactly as the workers use them.
export { readXyzPoints } from '../../web/terrain/readers/textPoints';
export { gridWgs84Points } from '../../web/terrain/readers/gridFromPoints';
export { readGeoTiffGrid } from '../../web/terrain/readers/geoTiffGrid';
export { readNetcdfGrid } from '../../web/terrain/readers/netcdfGrid';
export { tileElevationGrid } from '../../web/terrain/tiler/tileElevationGrid';
export { MAX_GRID_CELLS } from '../../web/terrain/gridSizeCap';
