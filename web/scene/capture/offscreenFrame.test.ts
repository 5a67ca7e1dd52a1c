import { describe, expect, it } from 'vitest';
import { matchCanvasAlpha } from './offscreenFrame';

describe('matchCanvasAlpha', () => {
  it.each([
    ['an opaque canvas drops alpha', false, true, [10, 20, 30, 128], [10, 20, 30, 255]],
    ['premultiplied colours are made straight', true, true, [50, 100, 0, 128], [100, 199, 0, 128]],
    ['more colour than alpha clamps', true, true, [200, 10, 0, 100], [255, 26, 0, 100]],
    ['a transparent pixel stays as read', true, true, [0, 0, 0, 0], [0, 0, 0, 0]],
    ['straight colours stay as read', true, false, [50, 100, 0, 128], [50, 100, 0, 128]],
    ['an opaque pixel stays as read', true, true, [50, 100, 7, 255], [50, 100, 7, 255]],
  ])('%s', (_, alpha, premultiplied, read, want) => {
    const pixels = new Uint8ClampedArray([...read, ...read]);
    matchCanvasAlpha(pixels, alpha, premultiplied);
    expect([...pixels]).toEqual([...want, ...want]);
  });
});
