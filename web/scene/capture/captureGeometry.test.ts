import { describe, expect, it } from 'vitest';
import { fullFrameCrop, thumbnailActiveLight, thumbnailAmbient, thumbnailSize } from './captureGeometry';

describe('fullFrameCrop', () => {
  it.each([
    { w: 1920, h: 1200, crop: { x: 0, y: 60, width: 1920, height: 1080 } },
    { w: 2400, h: 1000, crop: { x: 311, y: 0, width: 1778, height: 1000 } },
    { w: 1920, h: 1080, crop: { x: 0, y: 0, width: 1920, height: 1080 } },
    { w: 2560, h: 1440, crop: { x: 0, y: 0, width: 2560, height: 1440 } },
    { w: 800, h: 1200, crop: { x: 0, y: 375, width: 800, height: 450 } },
  ])('$w × $h', ({ w, h, crop }) => {
    expect(fullFrameCrop(w, h)).toEqual(crop);
  });
});

describe('thumbnailSize', () => {
  it.each([
    // A 1200 CSS px view at pixel ratio 2.
    { canvas: [2400, 1400], maxWidth: 480, size: [480, 280] },
    { canvas: [2400, 1400], maxWidth: 1600, size: [1600, 933] },
    // Never enlarged.
    { canvas: [400, 300], maxWidth: 480, size: [400, 300] },
  ])('$canvas at most $maxWidth wide', ({ canvas, maxWidth, size }) => {
    const got = thumbnailSize(canvas[0], canvas[1], maxWidth);
    expect([got.width, got.height]).toEqual(size);
  });
});

describe('thumbnail lights', () => {
  it.each([
    [0.55, 3.6],
    [4, 4],
    [9, 6],
  ])('hemisphere %s → %s', (current, want) => expect(thumbnailAmbient(current)).toBe(want));

  it.each([
    [1.1, 5],
    [5, 6.5],
    [8, 8],
  ])('active light %s → %s', (current, want) => expect(thumbnailActiveLight(current)).toBeCloseTo(want, 12));
});
