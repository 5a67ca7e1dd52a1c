// Background lightness, the fog range it implies and the ink drawn over it.

export const LIGHT_INK = 0x101015;
export const DARK_INK = 0xffffff;

function linear(channel: number): number {
  const c = channel / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** True when the 24-bit sRGB colour's relative luminance is above one half. */
export function isLightBackground(colour: number): boolean {
  const r = linear((colour >> 16) & 0xff);
  const g = linear((colour >> 8) & 0xff);
  const b = linear(colour & 0xff);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b > 0.5;
}

/** The ink of lines and marks drawn over a background. */
export function inkFor(lightBackground: boolean): number {
  return lightBackground ? LIGHT_INK : DARK_INK;
}

export interface FogRange {
  near: number;
  far: number;
}

/** Fog for a camera d metres from its target over a scene of radius r. */
export function fogRange(d: number, r: number, lightBackground: boolean): FogRange {
  const reach = d + 3 * r;
  // A light background fades late and long; a dark one closes in behind the scene.
  return lightBackground ? { near: 0.9 * reach, far: 2.2 * reach } : { near: Math.max(d - 1.5 * r, 1), far: reach };
}

/** The far plane never shrinks: it grows to hold the whole scene seen from d metres. */
export function grownFarPlane(currentFar: number, d: number, r: number): number {
  return Math.max(currentFar, (d + 3 * r) * 1.2);
}
