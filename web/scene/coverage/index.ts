export { CoverageTextures, passAlpha, CHANNELS, type CoverageTick } from './CoverageTextures';
export { CoverageRaster, FIRST_SIDE, MAX_SIDE, placeAxis, type CellWindow } from './CoverageRaster';
export { CameraFovLayer, CONE_INDEX, CONE_RENDER_ORDER } from './CameraFovLayer';
