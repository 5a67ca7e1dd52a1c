import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { normalMapBytes, seaNormalMap, waveHeights } from './seaNormalMap';

const size = 256;
const heights = waveHeights(size);
const bytes = normalMapBytes(heights, size);
const px = (col: number, row: number) => Array.from(bytes.subarray((row * size + col) * 4, (row * size + col) * 4 + 4));

describe('the wave normal map', () => {
  it('continues from its last column into its first and its last row into its first', () => {
    // Neighbours across the seam differ no more than neighbours inside the map.
    let inside = 0;
    let seam = 0;
    for (let i = 0; i < size; i++) {
      inside = Math.max(inside, Math.abs(heights[i * size + 100] - heights[i * size + 101]), Math.abs(heights[100 * size + i] - heights[101 * size + i]));
      seam = Math.max(seam, Math.abs(heights[i * size + size - 1] - heights[i * size]), Math.abs(heights[(size - 1) * size + i] - heights[i]));
    }
    expect(seam).toBeLessThanOrEqual(inside * 1.5);
    expect(inside).toBeGreaterThan(0);
  });

  it('stores unit normals facing up, opaque', () => {
    for (const [c, r] of [[0, 0], [255, 255], [17, 200]]) {
      const [x, y, z, a] = px(c, r).map((b) => b / 255 * 2 - 1);
      expect(Math.hypot(x, y, z)).toBeCloseTo(1, 1);
      expect(z).toBeGreaterThan(0);
      expect(a).toBe(1);
    }
  });

  it('is one texture per page, repeating both ways', () => {
    const t = seaNormalMap();
    expect(seaNormalMap()).toBe(t);
    expect([t.wrapS, t.wrapT]).toEqual([THREE.RepeatWrapping, THREE.RepeatWrapping]);
    expect([t.image.width, t.image.height]).toEqual([256, 256]);
  });
});
