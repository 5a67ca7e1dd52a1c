// What the figures run: the functions exactly as the page uses them, and their baselines.
export { autoColorRange } from '../../web/terrain/look/colourRange';
export { measureSurfaceArea } from '../../web/terrain/measure/surfaceArea';
export { measureProfile } from '../../web/terrain/measure/measureProfile';
export { FLAT_FRAME } from '../../web/terrain/measure/testing/flatFrame';
export { sampleTerrainHeight } from '../../web/terrain/heightLookup';
export { perCellSurfaceArea } from '../../web/terrain/fixture/perCellSurfaceArea';
