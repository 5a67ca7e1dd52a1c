import { describe, expect, it } from 'vitest';
import { fogRange, grownFarPlane, inkFor, isLightBackground } from './viewLook';

describe('isLightBackground', () => {
  it.each([
    [0x0b0d11, false],
    [0x14171c, false],
    [0xf6f6f8, true],
    [0xffffff, true],
    [0x000000, false],
    // sRGB 0xbc is the first grey above half luminance once linearised; 0xbb is below.
    [0xbcbcbc, true],
    [0xbbbbbb, false],
    // Pure green is light, pure blue is not: the channels weigh differently.
    [0x00ff00, true],
    [0x0000ff, false],
  ])('%s → %s', (colour, light) => {
    expect(isLightBackground(colour)).toBe(light);
  });

  it('gives dark ink on light and white ink on dark', () => {
    expect([inkFor(true), inkFor(false)]).toEqual([0x101015, 0xffffff]);
  });
});

describe('fogRange', () => {
  it.each([
    { d: 1000, r: 500, light: true, near: 2250, far: 5500 },
    { d: 1000, r: 500, light: false, near: 250, far: 2500 },
    // Close to a large scene the dark fog starts at 1 m, never at or behind the camera.
    { d: 100, r: 500, light: false, near: 1, far: 1600 },
    { d: 0, r: 100, light: true, near: 270, far: 660 },
  ])('d $d, R $r, light $light', ({ d, r, light, near, far }) => {
    const range = fogRange(d, r, light);
    expect(range.near).toBeCloseTo(near, 9);
    expect(range.far).toBeCloseTo(far, 9);
  });
});

describe('grownFarPlane', () => {
  it('grows to (d + 3R) × 1.2 and never shrinks', () => {
    expect(grownFarPlane(200_000, 100_000, 50_000)).toBeCloseTo(300_000, 6);
    expect(grownFarPlane(300_000, 1000, 500)).toBe(300_000);
  });
});
