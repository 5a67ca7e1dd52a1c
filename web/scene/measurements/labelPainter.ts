import * as THREE from 'three';
import { canvasHalo, canvasInk, canvasPlate, monoFont, type ThemeName } from '../../shell';

// Canvas bakes of measurement labels and vertex discs, at the device pixel
// ratio; sizes handed back are CSS pixels.

export interface Baked {
  texture: THREE.Texture;
  largeur: number;
  hauteur: number;
  dispose(): void;
}

export interface BakeStyle {
  theme: ThemeName;
  ratio: number;
}

export interface LabelPainter {
  etiquette(text: string, style: BakeStyle, accent: string | null): Baked;
  disque(diameter: number, colour: string, style: BakeStyle): Baked;
}

export const LABEL_FONT_PX = 13;
export const LABEL_HEIGHT_PX = 22;
export const LABEL_PADDING_PX = 7;
export const DISC_HALO_PX = 1.5;

function canvas(width: number, height: number): HTMLCanvasElement | null {
  if (typeof document === 'undefined') return null;
  const c = document.createElement('canvas');
  c.width = Math.max(1, width);
  c.height = Math.max(1, height);
  return c;
}

function baked(source: HTMLCanvasElement | null, width: number, height: number, ratio: number): Baked {
  const texture = source ? new THREE.CanvasTexture(source) : new THREE.Texture();
  texture.colorSpace = THREE.SRGBColorSpace;
  texture.generateMipmaps = false;
  texture.minFilter = THREE.LinearFilter;
  texture.magFilter = THREE.LinearFilter;
  texture.needsUpdate = source !== null;
  return { texture, largeur: width / ratio, hauteur: height / ratio, dispose: () => texture.dispose() };
}

function roundedRect(g: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number): void {
  g.beginPath();
  if (r > 0 && typeof g.roundRect === 'function') g.roundRect(x, y, w, h, r);
  else g.rect(x, y, w, h);
}

const hairline = (theme: ThemeName) => (theme === 'light' ? 'rgba(16, 16, 21, 0.18)' : 'rgba(255, 255, 255, 0.16)');

export const defaultLabelPainter: LabelPainter = {
  etiquette(text, { theme, ratio }, accent) {
    const font = monoFont(LABEL_FONT_PX * ratio, accent ? 700 : 600);
    const probe = canvas(1, 1)?.getContext('2d') ?? null;
    if (probe) probe.font = font;
    const textWidth = probe ? probe.measureText(text).width : text.length * LABEL_FONT_PX * 0.6 * ratio;
    const width = Math.ceil(textWidth + 2 * LABEL_PADDING_PX * ratio);
    const height = Math.round(LABEL_HEIGHT_PX * ratio);
    const c = canvas(width, height);
    const g = c?.getContext('2d');
    if (c && g) {
      const border = accent ? 1.5 * ratio : Math.max(1, Math.round(ratio));
      const radius = theme === 'gris' ? 0 : 5 * ratio;
      roundedRect(g, border / 2, border / 2, width - border, height - border, radius);
      g.fillStyle = canvasPlate(theme);
      g.fill();
      g.lineWidth = border;
      g.strokeStyle = accent ?? hairline(theme);
      g.stroke();
      g.font = font;
      g.fillStyle = canvasInk(theme);
      g.textAlign = 'center';
      const ascent = g.measureText('0').actualBoundingBoxAscent;
      if (Number.isFinite(ascent) && ascent > 0) {
        g.textBaseline = 'alphabetic';
        g.fillText(text, width / 2, Math.round((height + ascent) / 2));
      } else {
        g.textBaseline = 'middle';
        g.fillText(text, width / 2, height / 2);
      }
    }
    return baked(c && g ? c : null, width, height, ratio);
  },

  disque(diameter, colour, { theme, ratio }) {
    const side = Math.ceil((diameter + 2 * DISC_HALO_PX + 2) * ratio);
    const c = canvas(side, side);
    const g = c?.getContext('2d');
    if (c && g) {
      const mid = side / 2;
      g.beginPath();
      g.arc(mid, mid, (diameter / 2 + DISC_HALO_PX) * ratio, 0, Math.PI * 2);
      g.fillStyle = canvasHalo(theme);
      g.fill();
      g.beginPath();
      g.arc(mid, mid, (diameter / 2) * ratio, 0, Math.PI * 2);
      g.fillStyle = colour;
      g.fill();
    }
    return baked(c && g ? c : null, side, side, ratio);
  },
};
