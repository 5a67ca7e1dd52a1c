// The sea volume of a terrain layer: its look and its box, and the depth ruler.
export { seaBoundsFromChunks, SEA_MARGIN, type SeaBounds } from './seaBounds';
export { SeaVolume } from './SeaVolume';
export { RealisticSeaSurface, REFLECTION_SIZE } from './RealisticSeaSurface';
export { DepthScaleRuler } from './DepthScaleRuler';
export { depthTicks, depthTickStep, type RulerFrame } from './depthTicks';
export { chooseCorner, orderCorners, type ReadableZone } from './rulerReadability';
export { seaNormalMap } from './seaNormalMap';
export { waterTints, DEFAULT_WATER_COLOR } from './waterTints';
export { biasWrittenDepth, LOG_DEPTH_BIAS } from './depthBias';
export { createSeaVolume, createDepthScaleRuler } from './seaFactories';
