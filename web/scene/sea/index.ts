// The sea volume of a terrain layer: its look.
export { defaultWaterStyle, type WaterStyle } from './waterStyle';
