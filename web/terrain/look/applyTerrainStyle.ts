import type { WaterStyle } from './waterStyle';
import type { GridStyle, TerrainStyle } from './terrainStyle';

/** The scene calls a style reaches; the scene manager satisfies this. */
export interface TerrainStyleTarget {
  setLayerColorMode(layerId: string, mode: TerrainStyle['colorMode']): void;
  setLayerPalette(layerId: string, paletteId: string): void;
  setLayerInvertRamp(layerId: string, invert: boolean): void;
  setLayerElevationRange(layerId: string, min: number, max: number): void;
  setLayerSolidColor(layerId: string, colour: string): void;
  setLayerExaggeration(layerId: string, factor: number): void;
  setLayerOpacity(layerId: string, opacity: number): void;
  setLayerWireframe(layerId: string, on: boolean): void;
  setLayerContours(layerId: string, enabled: boolean, interval: number): void;
  setLayerWaterStyle(layerId: string, style: WaterStyle): void;
  setLayerDepthScaleVisible(layerId: string, on: boolean): void;
  setGridStyle(style: GridStyle): void;
}

/** Forwards the changed fields, in a fixed order, taking every value from the full style. */
export function applyTerrainStyle(
  scene: TerrainStyleTarget,
  layerId: string,
  style: TerrainStyle,
  changed: Partial<TerrainStyle>,
): void {
  const has = (key: keyof TerrainStyle) => Object.hasOwn(changed, key);
  if (has('colorMode')) scene.setLayerColorMode(layerId, style.colorMode);
  if (has('elevationPalette')) scene.setLayerPalette(layerId, style.elevationPalette);
  if (has('invertRamp')) scene.setLayerInvertRamp(layerId, style.invertRamp);
  if (has('rangeMin') || has('rangeMax')) scene.setLayerElevationRange(layerId, style.rangeMin, style.rangeMax);
  if (has('solidColor')) scene.setLayerSolidColor(layerId, style.solidColor);
  if (has('verticalExaggeration')) scene.setLayerExaggeration(layerId, style.verticalExaggeration);
  if (has('opacity')) scene.setLayerOpacity(layerId, style.opacity);
  if (has('wireframe')) scene.setLayerWireframe(layerId, style.wireframe);
  if (has('contours') || has('contourInterval')) scene.setLayerContours(layerId, style.contours, style.contourInterval);
  if (has('water')) scene.setLayerWaterStyle(layerId, style.water);
  if (has('depthScaleVisible')) scene.setLayerDepthScaleVisible(layerId, style.depthScaleVisible);
  if (has('grid')) {
    const g = style.grid;
    scene.setGridStyle({
      visible: g.visible,
      mode: g.mode,
      majorSpacing: g.majorSpacing,
      majorLinesVisible: g.majorLinesVisible,
      minorLinesVisible: g.minorLinesVisible,
      opacity: g.opacity,
      color: g.color,
    });
  }
}
