import * as THREE from 'three';
import { canvasInk, canvasPlate, monoFont } from '../../shell';

// One left-anchored plate of the height ruler, baked at a fixed 56 px height.

export const LABEL_CANVAS_HEIGHT = 56;
export const LABEL_SCREEN_HEIGHT = 0.0175;
const FALLBACK_WIDTH = 160;

export function bakeRulerLabel(text: string, anchor: boolean): THREE.Sprite {
  const font = anchor ? monoFont(26, 700) : monoFont(24, 600);
  const canvas = typeof document === 'undefined' ? null : document.createElement('canvas');
  const g = canvas?.getContext('2d') ?? null;
  let width = FALLBACK_WIDTH;
  let texture: THREE.Texture;
  if (canvas && g) {
    g.font = font;
    width = Math.ceil(g.measureText(text).width) + 28;
    canvas.width = width;
    canvas.height = LABEL_CANVAS_HEIGHT;
    g.beginPath();
    g.roundRect(0, 0, width, LABEL_CANVAS_HEIGHT, 10);
    g.fillStyle = canvasPlate();
    g.fill();
    g.font = font;
    g.fillStyle = canvasInk();
    g.textAlign = 'left';
    g.textBaseline = 'middle';
    g.fillText(text, 14, LABEL_CANVAS_HEIGHT / 2 + 1);
    texture = new THREE.CanvasTexture(canvas);
  } else {
    texture = new THREE.Texture();
  }
  texture.colorSpace = THREE.SRGBColorSpace;
  const sprite = new THREE.Sprite(
    new THREE.SpriteMaterial({ map: texture, sizeAttenuation: false, depthTest: false, depthWrite: false, transparent: true }),
  );
  sprite.center.set(0, 0.5);
  sprite.scale.set((LABEL_SCREEN_HEIGHT * width) / LABEL_CANVAS_HEIGHT, LABEL_SCREEN_HEIGHT, 1);
  sprite.renderOrder = anchor ? 12 : 11;
  return sprite;
}

export function disposeRulerLabel(sprite: THREE.Sprite): void {
  sprite.removeFromParent();
  sprite.material.map?.dispose();
  sprite.material.dispose();
}
