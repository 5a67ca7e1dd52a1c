import * as THREE from 'three';

const SIZE = 32;
const STOPS: readonly [number, number][] = [
  [0, 1],
  [0.25, 0.62],
  [0.6, 0.14],
  [1, 0],
];

/** Alpha of the particle's radial gradient at a radius from 0 (centre) to 1 (edge). */
export function spriteAlpha(r: number): number {
  if (r >= 1) return 0;
  for (let i = 1; i < STOPS.length; i++) {
    const [r1, a1] = STOPS[i];
    if (r <= r1) {
      const [r0, a0] = STOPS[i - 1];
      return a0 + ((a1 - a0) * (r - r0)) / (r1 - r0);
    }
  }
  return 0;
}

/** A 32 × 32 white disc fading out from its centre. */
export function particleSprite(): THREE.DataTexture {
  const bytes = new Uint8Array(SIZE * SIZE * 4);
  for (let y = 0; y < SIZE; y++) {
    for (let x = 0; x < SIZE; x++) {
      const r = Math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2) / (SIZE / 2);
      const i = (y * SIZE + x) * 4;
      bytes.fill(255, i, i + 3);
      bytes[i + 3] = Math.round(spriteAlpha(r) * 255);
    }
  }
  const texture = new THREE.DataTexture(bytes, SIZE, SIZE, THREE.RGBAFormat);
  texture.magFilter = THREE.LinearFilter;
  texture.minFilter = THREE.LinearFilter;
  texture.needsUpdate = true;
  return texture;
}
