import * as THREE from 'three';
import { canvasInk, canvasPlate, currentTheme, monoFont } from '../../shell';

export interface BakedLabel {
  texture: THREE.CanvasTexture;
  /** Size in CSS pixels. */
  width: number;
  height: number;
}

const PAD = 6;
const HEIGHT = 20;
const RADIUS = 4;
const FONT_PX = 12;

/** "<t> m" on a rounded plate in the theme's plate and ink colours, at the given pixel ratio. */
export function bakeDepthLabel(depth: number, ratio: number): BakedLabel {
  const text = `${depth} m`;
  const canvas = document.createElement('canvas');
  const g = canvas.getContext('2d');
  const font = monoFont(FONT_PX * ratio, 600);
  let textWidth = text.length * FONT_PX * 0.6 * ratio;
  if (g) {
    g.font = font;
    textWidth = g.measureText(text).width;
  }
  canvas.width = Math.ceil(textWidth + 2 * PAD * ratio);
  canvas.height = Math.round(HEIGHT * ratio);
  if (g) {
    const theme = currentTheme();
    g.fillStyle = canvasPlate(theme);
    g.beginPath();
    g.roundRect(0, 0, canvas.width, canvas.height, theme === 'gris' ? 0 : RADIUS * ratio);
    g.fill();
    g.font = font;
    g.fillStyle = canvasInk(theme);
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillText(text, canvas.width / 2, canvas.height / 2 + 0.5 * ratio);
  }
  const texture = new THREE.CanvasTexture(canvas);
  texture.colorSpace = THREE.SRGBColorSpace;
  texture.minFilter = THREE.LinearFilter;
  texture.generateMipmaps = false;
  return { texture, width: canvas.width / ratio, height: canvas.height / ratio };
}
