export interface WaterStyle {
  visible: boolean;
  opacity: number;
  color: string;
  depthGradient: boolean;
  showSurface: boolean;
  showSides: boolean;
  realisticSurface: boolean;
}

/** Every new terrain layer's sea starts hidden with this look. */
export const defaultWaterStyle: Readonly<WaterStyle> = Object.freeze({
  visible: false,
  opacity: 0.22,
  color: '#8fa8b3',
  depthGradient: true,
  showSurface: true,
  showSides: true,
  realisticSurface: false,
});
