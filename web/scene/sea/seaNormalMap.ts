import * as THREE from 'three';
import { ImprovedNoise } from 'three/examples/jsm/math/ImprovedNoise.js';

export const NORMAL_MAP_SIZE = 256;

/**
 * Wave heights sampled on a torus in noise space, so the map has no seam in
 * either direction; four octaves, each twice the frequency and half the height.
 */
export function waveHeights(size = NORMAL_MAP_SIZE): Float32Array {
  const noise = new ImprovedNoise();
  const heights = new Float32Array(size * size);
  for (let row = 0; row < size; row++) {
    const v = (row / size) * 2 * Math.PI;
    for (let col = 0; col < size; col++) {
      const u = (col / size) * 2 * Math.PI;
      let h = 0;
      let p = 1.6;
      let amplitude = 1;
      for (let octave = 0; octave < 4; octave++) {
        h += amplitude * noise.noise(Math.cos(u) * p, Math.sin(u) * p, (Math.cos(v) + Math.sin(v)) * p);
        p *= 2;
        amplitude *= 0.5;
      }
      heights[row * size + col] = h;
    }
  }
  return heights;
}

/** RGBA bytes of the normals of a wrapping height field, by central differences. */
export function normalMapBytes(heights: Float32Array, size = NORMAL_MAP_SIZE): Uint8Array {
  const bytes = new Uint8Array(size * size * 4);
  const at = (col: number, row: number) => heights[((row + size) % size) * size + ((col + size) % size)];
  const byte = (c: number) => Math.round((c * 0.5 + 0.5) * 255);
  for (let row = 0; row < size; row++) {
    for (let col = 0; col < size; col++) {
      const nx = (at(col - 1, row) - at(col + 1, row)) * 0.5;
      const ny = (at(col, row - 1) - at(col, row + 1)) * 0.5;
      const length = Math.hypot(nx, ny, 1);
      const i = (row * size + col) * 4;
      bytes[i] = byte(nx / length);
      bytes[i + 1] = byte(ny / length);
      bytes[i + 2] = byte(1 / length);
      bytes[i + 3] = 255;
    }
  }
  return bytes;
}

let shared: THREE.DataTexture | null = null;

/** The page's one wave normal map, made on first use and never freed: every realistic surface shares it. */
export function seaNormalMap(): THREE.DataTexture {
  if (shared) return shared;
  const texture = new THREE.DataTexture(normalMapBytes(waveHeights()), NORMAL_MAP_SIZE, NORMAL_MAP_SIZE, THREE.RGBAFormat);
  texture.wrapS = THREE.RepeatWrapping;
  texture.wrapT = THREE.RepeatWrapping;
  texture.magFilter = THREE.LinearFilter;
  texture.minFilter = THREE.LinearMipmapLinearFilter;
  texture.generateMipmaps = true;
  texture.needsUpdate = true;
  shared = texture;
  return texture;
}
