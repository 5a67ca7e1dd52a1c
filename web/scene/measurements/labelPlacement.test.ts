import { describe, expect, it } from 'vitest';
import {
  chooseLabels,
  labelAnchor,
  labelOffset,
  measurementVertices,
  type LabelCandidate,
  type ScreenBuffer,
  type XYZ,
} from './labelPlacement';

const p = (x: number, z: number, y = 0): XYZ => ({ x, y, z });

function screen(points: [number, number][], off: number[] = []): ScreenBuffer {
  const n = points.length;
  const s: ScreenBuffer = {
    x: new Float64Array(n),
    y: new Float64Array(n),
    depth: new Float64Array(n),
    onScreen: new Uint8Array(n).fill(1),
  };
  points.forEach(([x, y], i) => {
    s.x[i] = x;
    s.y[i] = y;
    s.depth[i] = 0.5;
  });
  for (const i of off) s.onScreen[i] = 0;
  return s;
}

const VIEW = { x0: 0, y0: 0, x1: 800, y1: 600 };

describe('measurementVertices', () => {
  // A leg densified every metre along x, then a corner turning north.
  const leg = [...Array.from({ length: 11 }, (_, i) => p(i, 0)), p(10, -5)];
  it.each([
    { name: 'two points or fewer are all vertices', points: [p(0, 0), p(5, 0)], closed: false, want: [0, 1] },
    { name: 'densified straight leg keeps only ends and corners', points: leg, closed: false, want: [0, 10, 11] },
    { name: 'a point turning back is a vertex', points: [p(0, 0), p(5, 0), p(2, 0)], closed: false, want: [0, 1, 2] },
    { name: 'a repeated point is a vertex', points: [p(0, 0), p(5, 0), p(5, 0), p(9, 0)], closed: false, want: [0, 1, 2, 3] },
    {
      name: 'a closed square with midpoints wraps around',
      points: [p(0, 0), p(5, 0), p(10, 0), p(10, 10), p(0, 10), p(0, 5)],
      closed: true,
      want: [0, 2, 3, 4],
    },
    { name: 'height changes do not make a vertex', points: [p(0, 0, 0), p(1, 0, 9), p(2, 0, 0)], closed: false, want: [0, 2] },
  ])('$name', ({ points, closed, want }) => expect(measurementVertices(points, closed)).toEqual(want));
});

describe('labelAnchor', () => {
  it('sits in the middle of the longest visible segment with its normal up the screen', () => {
    const s = screen([
      [100, 300],
      [200, 300],
      [500, 300],
    ]);
    const a = labelAnchor(s, [0, 1, 2], false, VIEW)!;
    expect(a.x).toBeCloseTo(350);
    expect(a.y).toBeCloseTo(300);
    expect(a.normal.y).toBeCloseTo(-1);
    expect(a.visibleLength).toBeCloseTo(400);
    expect(a.span).toEqual({ from: 1, to: 2 });
  });

  it('clips to the free rectangle and moves to the longest remaining visible part', () => {
    const s = screen([
      [100, 300],
      [300, 300],
      [1400, 300],
    ]);
    // The long segment is clipped at x = 800: 500 px remain, still longer than 200.
    const a = labelAnchor(s, [0, 1, 2], false, VIEW)!;
    expect(a.x).toBeCloseTo(550);
    const narrow = labelAnchor(s, [0, 1, 2], false, { ...VIEW, x1: 400 })!;
    expect(narrow.x).toBeCloseTo(200);
  });

  it.each([
    { name: 'ends on the left and right edges', from: [0, 300], to: [800, 300], x: 400, length: 800 },
    { name: 'ends on the top and bottom edges', from: [300, 0], to: [300, 600], x: 300, length: 600 },
    { name: 'one end a hair outside', from: [-0.5, 300], to: [800, 300], x: 400, length: 800 },
  ])('counts a segment on the free edges whole: $name', ({ from, to, x, length }) => {
    const a = labelAnchor(screen([from as [number, number], to as [number, number]]), [0, 1], false, VIEW)!;
    expect(a.x).toBeCloseTo(x);
    expect(a.visibleLength).toBeCloseTo(length);
  });

  it('skips a segment with an end off screen and uses the closing segment of a closed shape', () => {
    const s = screen(
      [
        [100, 100],
        [700, 100],
        [100, 500],
      ],
      [1],
    );
    const a = labelAnchor(s, [0, 1, 2], true, VIEW)!;
    expect(a.span).toEqual({ from: 2, to: 0 });
    // Vertical on screen: the label goes to the right.
    expect(a.normal).toEqual({ x: 1, y: 0 });
  });

  it('falls back to the first visible vertex inside the view, else none', () => {
    const s = screen([
      [-50, 300],
      [900, 300],
    ]);
    s.onScreen[0] = 1;
    // The segment is on screen but both ends lie outside: its clipped part still counts.
    expect(labelAnchor(s, [0, 1], false, VIEW)!.span).toEqual({ from: 0, to: 1 });
    const single = labelAnchor(screen([[400, 300]]), [0], false, VIEW)!;
    expect(single).toMatchObject({ x: 400, y: 300, tangent: { x: 1, y: 0 }, normal: { x: 0, y: -1 } });
    const outside = screen([
      [-50, -50],
      [-60, 900],
    ]);
    expect(labelAnchor(outside, [0, 1], false, VIEW)).toBeNull();
    expect(labelAnchor(screen([[10, 10]], [0]), [0], false, VIEW)).toBeNull();
  });

  it('takes the vertex when the longest visible part is under a pixel', () => {
    const s = screen([
      [400, 300],
      [400.5, 300],
    ]);
    expect(labelAnchor(s, [0, 1], false, VIEW)!.span).toEqual({ from: 0, to: 0 });
  });
});

describe('labelOffset', () => {
  it('puts a one-point label 18.5 px above its disc', () => {
    const s = screen([[400, 300]]);
    const anchor = labelAnchor(s, [0], false, VIEW)!;
    const centre = labelOffset(anchor, 80, 22, s, new Uint8Array([1]), 8 / 2 + 1.5);
    expect(centre.x).toBe(400);
    expect(centre.y).toBeCloseTo(300 - 18.5);
  });

  it('keeps at least the minimum offset from a flat line', () => {
    const s = screen([
      [100, 300],
      [500, 300],
    ]);
    const anchor = labelAnchor(s, [0, 1], false, VIEW)!;
    // 1 px clearance + half of 22 + 2 = 14.
    expect(labelOffset(anchor, 60, 22, s, new Uint8Array([1, 1]), 5.5).y).toBeCloseTo(286);
  });

  it('clears a point of the span that rises towards the label', () => {
    // Densified points on a segment seen at an angle: one rises 20 px under the label.
    const s = screen([
      [100, 300],
      [300, 280],
      [500, 300],
    ]);
    const anchor = { ...labelAnchor(s, [0, 2], false, VIEW)!, span: { from: 0, to: 2 } };
    const centre = labelOffset(anchor, 60, 22, s, new Uint8Array([1, 0, 1]), 5.5);
    expect(300 - centre.y).toBeCloseTo(20 + 1 + 11 + 2);
  });
});

describe('chooseLabels', () => {
  const box = (x0: number, y0: number, w = 80, h = 22) => ({ x0, y0, x1: x0 + w, y1: y0 + h });
  const c = (id: string, visibleLength: number, x0: number, selected = false): LabelCandidate => ({
    id,
    selected,
    visibleLength,
    box: box(x0, 100),
  });

  it.each([
    { name: 'selected wins', list: [c('a', 500, 100), c('b', 10, 150, true)], want: ['b'] },
    { name: 'then the longer visible line', list: [c('a', 100, 100), c('b', 300, 150)], want: ['b'] },
    { name: 'then the smaller id', list: [c('b', 100, 100), c('a', 100, 150)], want: ['a'] },
    { name: 'labels 4 px apart both stay', list: [c('a', 1, 100), c('b', 1, 184)], want: ['a', 'b'] },
    { name: 'labels 3 px apart collide', list: [c('a', 1, 100), c('b', 1, 183)], want: ['a'] },
  ])('$name', ({ list, want }) => expect(chooseLabels(list, VIEW, [])).toEqual(want));

  it('drops labels near the view edge or an exclusion zone', () => {
    const list = [c('edge', 1, 2), c('dock', 1, 300), c('free', 1, 500)];
    const dock = { x0: 250, y0: 0, x1: 297, y1: 600 };
    expect(chooseLabels(list, VIEW, [dock])).toEqual(['free']);
  });
});
