import { describe, expect, it } from 'vitest';
import { depthTicks, drawnHeight } from './depthTicks';

const hundreds = (n: number) => Array.from({ length: n + 1 }, (_, i) => i * 100);

describe('depthTicks', () => {
  it.each([
    ['a bottom at sea level', -0, [0]],
    ['a terrain above the sea', 25, [0]],
    ['1000 m', -1000, hundreds(10)],
    ['1234 m: step 200, then the bottom', -1234, [0, 200, 400, 600, 800, 1000, 1200, 1234]],
    ['1200.4 m: no tick past 1200', -1200.4, [0, 200, 400, 600, 800, 1000, 1200]],
    ['7 m: whole metres', -7, [0, 1, 2, 3, 4, 5, 6, 7]],
    ['15 m: step 2, then 15', -15, [0, 2, 4, 6, 8, 10, 12, 14, 15]],
  ])('%s', (_, bottom, ticks) => {
    expect(depthTicks({ seaLevel: 0, bottomElevation: Math.min(bottom as number, 0) })).toEqual(ticks);
  });

  it('places ticks about sea level with the exaggeration', () => {
    expect(drawnHeight(5 - 100, 5, 3)).toBe(-295);
  });
});
