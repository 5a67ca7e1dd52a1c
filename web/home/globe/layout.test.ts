import { describe, expect, it } from 'vitest';
import { engineFov, framedBounds, freeRectangle, homeDistance, insideInset, layoutGlobe, outlinePoints, EARTH_MAX_RADIUS } from './layout';

const none = { gauche: 0, droite: 0, haut: 0, bas: 0 };
const deg = (rad: number) => (rad * 180) / Math.PI;

describe('layoutGlobe', () => {
  it.each([
    ['the left panel takes 432 of 1,200 px', { width: 1200, height: 800 }, { ...none, gauche: 432 }, { left: 432, width: 768 }, { left: 0, width: 1632 }],
    ['a 150 px remainder uses the whole width', { width: 600, height: 800 }, { ...none, gauche: 450 }, { left: 0, width: 600 }, { left: 0, width: 600 }],
    ['negative and non-finite coverings count as 0', { width: 1000, height: 800 }, { gauche: -5, droite: NaN, haut: Infinity, bas: 0 }, { left: 0, width: 1000 }, { left: 0, width: 1000 }],
    ['both sides covered', { width: 1200, height: 800 }, { ...none, gauche: 432, droite: 332 }, { left: 432, width: 436 }, { left: 0, width: 1300 }],
  ])('%s', (_, frame, occlusion, free, canvas) => {
    const layout = layoutGlobe(frame, occlusion);
    expect(layout.free).toMatchObject(free);
    expect(layout.canvas).toMatchObject(canvas);
    // The globe's centre sits in the middle of the free part.
    expect(layout.canvas.left + layout.canvas.width / 2).toBeCloseTo(layout.free.left + layout.free.width / 2);
  });

  it('uses the whole height when under 200 px are left free', () => {
    expect(freeRectangle({ width: 1000, height: 400 }, { ...none, haut: 150, bas: 60 })).toEqual({ left: 0, top: 0, width: 1000, height: 400 });
    expect(freeRectangle({ width: 1000, height: 400 }, { ...none, haut: 150, bas: 50 })).toEqual({ left: 0, top: 150, width: 1000, height: 200 });
  });

  it.each([
    ['60° with nothing covered', none, 60],
    ['widened by the canvas-to-frame ratio (1632 / 1200)', { ...none, gauche: 432 }, deg(2 * Math.atan(Math.tan(Math.PI / 6) * (1632 / 1200)))],
    ['at most 170°', { ...none, gauche: 1190 - 200 }, deg(2 * Math.atan(Math.tan(Math.PI / 6) * (2 * 1095 / 1200)))],
  ])('vertical field of view: %s', (_, occlusion, expected) => {
    expect(deg(layoutGlobe({ width: 1200, height: 800 }, occlusion).fovY)).toBeCloseTo(Math.min(170, expected), 6);
  });
});

describe('engineFov', () => {
  it.each([
    ['a tall canvas keeps the vertical angle', 60, { width: 600, height: 800 }, 60],
    ['a square canvas keeps it too', 60, { width: 800, height: 800 }, 60],
    ['a wide canvas gets the horizontal angle', 60, { width: 1600, height: 800 }, deg(2 * Math.atan(Math.tan(Math.PI / 6) * 2))],
    ['never 180° or more', 170, { width: 40000, height: 400 }, 179],
  ])('%s', (_, fovY, canvas, expected) => {
    expect(deg(engineFov((fovY * Math.PI) / 180, canvas))).toBeCloseTo(expected, 6);
  });
});

describe('homeDistance', () => {
  it.each([
    ['a 1,200 × 800 frame', { width: 1200, height: 800 }, none],
    ['the panel covering 432 px', { width: 1200, height: 800 }, { ...none, gauche: 432 }],
    ['a tall window', { width: 700, height: 1100 }, { ...none, bas: 60 }],
  ])('puts the disc at 0.88 of half the smaller free side: %s', (_, frame, occlusion) => {
    const layout = layoutGlobe(frame, occlusion);
    const d = homeDistance(layout);
    // The disc's radius on screen from its angular size and the focal length of the canvas.
    const focal = layout.canvas.height / 2 / Math.tan(layout.fovY / 2);
    const radiusPx = focal * Math.tan(Math.asin(EARTH_MAX_RADIUS / d));
    expect(radiusPx).toBeCloseTo((0.88 * Math.min(layout.free.width, layout.free.height)) / 2, 6);
  });
});

describe('framedBounds', () => {
  const plain = layoutGlobe({ width: 1000, height: 1000 }, none);
  it.each([
    ['widened by the margin around its centre', { lonMin: 10, lonMax: 20, latMin: 40, latMax: 50 }, 1.1, { lonMin: 9.5, lonMax: 20.5, latMin: 39.5, latMax: 50.5 }],
    ['across the antimeridian', { lonMin: 170, lonMax: -170, latMin: -10, latMax: 10 }, 1.5, { lonMin: 165, lonMax: -165, latMin: -15, latMax: 15 }],
    ['wrapped east of 180', { lonMin: 175, lonMax: 179, latMin: 0, latMax: 1 }, 3, { lonMin: 171, lonMax: -177, latMin: -1, latMax: 2 }],
    ['a span of 360° or more covers the world', { lonMin: -100, lonMax: 100, latMin: 0, latMax: 10 }, 1.8, { lonMin: -180, lonMax: 180, latMin: -4, latMax: 14 }],
    ['latitudes clamped at the poles', { lonMin: 0, lonMax: 10, latMin: 70, latMax: 89 }, 1.8, { lonMin: -4, lonMax: 14, latMin: 62.4, latMax: 90 }],
  ])('%s', (_, bounds, marge, expected) => {
    const got = framedBounds(bounds, marge, plain);
    for (const key of ['lonMin', 'lonMax', 'latMin', 'latMax'] as const) expect(got[key]).toBeCloseTo(expected[key], 6);
  });

  it('grows by how much larger the canvas is than the free part', () => {
    const covered = layoutGlobe({ width: 1200, height: 800 }, { ...none, gauche: 432 });
    const got = framedBounds({ lonMin: 0, lonMax: 10, latMin: 0, latMax: 10 }, 1, covered);
    expect(got.lonMax - got.lonMin).toBeCloseTo((10 * 1632) / 768, 6);
    expect(got.latMax - got.latMin).toBeCloseTo(10, 6);
  });
});

describe('following a drawn area', () => {
  it('takes corners and edge midpoints, across ±180 on the short way', () => {
    const points = outlinePoints({ lonMin: 170, lonMax: -170, latMin: -10, latMax: 10 });
    expect(points).toHaveLength(8);
    expect(points.map((p) => p.lon)).toEqual([170, -180, -170, -170, -170, -180, 170, 170]);
    expect(points.map((p) => p.lat)).toEqual([-10, -10, -10, 0, 10, 10, 10, 0]);
  });

  it.each([
    [{ x: 112, y: 112 }, true],
    [{ x: 111, y: 200 }, false],
    [{ x: 488, y: 488 }, true],
    [{ x: 300, y: 489 }, false],
  ])('inset 12 px: %o inside is %s', (point, inside) => {
    expect(insideInset(point, { left: 100, top: 100, width: 400, height: 400 })).toBe(inside);
  });
});
