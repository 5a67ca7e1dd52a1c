import * as THREE from 'three';

// A round point with a soft edge, made without a canvas.
export function discMask(size = 32): THREE.DataTexture {
  const data = new Uint8Array(size * size * 4);
  const r = size / 2;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const d = Math.hypot(x + 0.5 - r, y + 0.5 - r);
      const alpha = Math.min(1, Math.max(0, (r - d) / 2));
      const i = (y * size + x) * 4;
      data.set([255, 255, 255, Math.round(alpha * 255)], i);
    }
  }
  const texture = new THREE.DataTexture(data, size, size);
  texture.magFilter = THREE.LinearFilter;
  texture.minFilter = THREE.LinearFilter;
  texture.needsUpdate = true;
  return texture;
}
