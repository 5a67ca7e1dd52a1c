// The sea volume of a terrain layer: its look and its box.
export { defaultWaterStyle, type WaterStyle } from './waterStyle';
export { seaBoundsFromChunks, SEA_MARGIN, type SeaBounds } from './seaBounds';
