import { defaultGridStyle } from '../../web/terrain/look/terrainStyle';
import { niceContourInterval } from '../../web/terrain/look/colourRange';
import type { TerrainMaterial } from '../../web/terrain/look/terrainMaterial';

/** The default style as the scene applies it: elevation colours, contours, the metric grid. */
export function applyStyleToMaterial(material: TerrainMaterial): void {
  material.setColorMode('elevation');
  material.setContours(true, Math.max(niceContourInterval(320), 0.1));
  material.setGrid({
    visible: defaultGridStyle.visible,
    majorSpacing: defaultGridStyle.majorSpacing,
    minorSpacing: defaultGridStyle.majorSpacing / 10,
    opacity: defaultGridStyle.opacity,
    color: defaultGridStyle.color,
  });
  material.setCourbeTons(true);
}
