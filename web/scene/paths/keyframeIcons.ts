import * as THREE from 'three';
import { canvasInk, canvasPlate, monoFont } from '../../shell';

// Numbered keyframe icons, one per index, shared by every previewed path.

export const ICON_SIZE_PX = 48;
export const NO_ICON_CONTEXT = '2D canvas context unavailable for camera path keyframe icon.';

const icons = new Map<number, THREE.Texture>();

function drawIcon(index: number): THREE.Texture {
  if (typeof document === 'undefined') return new THREE.Texture();
  const canvas = document.createElement('canvas');
  canvas.width = ICON_SIZE_PX;
  canvas.height = ICON_SIZE_PX;
  const g = canvas.getContext('2d');
  if (!g) throw new Error(NO_ICON_CONTEXT);
  const mid = ICON_SIZE_PX / 2;
  g.beginPath();
  g.arc(mid, mid, 0.4 * ICON_SIZE_PX, 0, Math.PI * 2);
  g.fillStyle = canvasPlate();
  g.fill();
  g.lineWidth = 3;
  g.strokeStyle = canvasInk();
  g.stroke();
  g.font = monoFont(22, 600);
  g.fillStyle = canvasInk();
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText(String(index + 1), mid, mid + 1);
  const texture = new THREE.CanvasTexture(canvas);
  texture.colorSpace = THREE.SRGBColorSpace;
  return texture;
}

/** The icon of a keyframe index, made on first use. */
export function keyframeIcon(index: number): THREE.Texture {
  let icon = icons.get(index);
  if (!icon) {
    icon = drawIcon(index);
    icons.set(index, icon);
  }
  return icon;
}

/** Frees every cached icon; the next use re-makes it (in the current theme). */
export function clearKeyframeIconCache(): void {
  for (const icon of icons.values()) icon.dispose();
  icons.clear();
}

export function cachedKeyframeIconCount(): number {
  return icons.size;
}
