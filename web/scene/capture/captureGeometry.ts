// The sizes, crops and light levels of the two captures.

export interface CropRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

const WIDE = 16 / 9;

/** The centred 16:9 crop of a w × h drawing buffer. */
export function fullFrameCrop(w: number, h: number): CropRect {
  const [width, height] = w / h > WIDE ? [Math.round(h * WIDE), h] : [w, Math.round(w / WIDE)];
  return { x: Math.round((w - width) / 2), y: Math.round((h - height) / 2), width, height };
}

/** A thumbnail's size: the canvas scaled to at most maxWidth wide, never enlarged. */
export function thumbnailSize(canvasWidth: number, canvasHeight: number, maxWidth: number): { width: number; height: number } {
  const scale = Math.min(1, maxWidth / canvasWidth);
  return { width: Math.round(canvasWidth * scale), height: Math.round(canvasHeight * scale) };
}

const clamp = (value: number, min: number, max: number) => Math.min(Math.max(value, min), max);

/** The hemisphere light of the thumbnail look. */
export function thumbnailAmbient(current: number): number {
  return clamp(current, 3.6, 6);
}

/** The active light of the thumbnail look. */
export function thumbnailActiveLight(current: number): number {
  return clamp(1.3 * current, 5, 8);
}

export const THUMBNAIL_BACKGROUND = 0x0b0d11;
