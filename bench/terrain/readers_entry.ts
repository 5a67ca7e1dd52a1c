// What the reader figures run: the readers as the workers use them, and the text readers before the one-pass ones.
export { readXyzPoints } from '../../web/terrain/readers/textPoints';
export { gridWgs84Points } from '../../web/terrain/readers/gridFromPoints';
export { readGeoTiffGrid } from '../../web/terrain/readers/geoTiffGrid';
export { readNetcdfGrid } from '../../web/terrain/readers/netcdfGrid';
export { readXyzPoints as referenceReadXyzPoints } from '../../tests/terrain/referenceReaders/textPoints';
export { gridWgs84Points as referenceGridWgs84Points } from '../../tests/terrain/referenceReaders/gridFromPoints';
