import { describe, expect, it } from 'vitest';
import { anchorText, heightStep, heightTicks, tickText } from './heightTicks';

describe('height ruler ticks', () => {
  it.each([
    { e: -1234, step: 200, ticks: [-1200, -1000, -800, -600, -400, -200, 0], anchor: '-1234 m' },
    { e: -3, step: 1, ticks: [-3, -2, -1, 0], anchor: '-3 m' },
    { e: 0, step: 1, ticks: [0], anchor: '0 m' },
    { e: 20, step: 5, ticks: [20, 15, 10, 5, 0], anchor: '20 m' },
    { e: -60000, step: 5000, ticks: Array.from({ length: 12 }, (_, i) => -(12 - i) * 5000).concat(0), anchor: '-60000 m' },
  ])('at $e m', ({ e, step, ticks, anchor }) => {
    expect(heightStep(e)).toBe(step);
    expect(heightTicks(e)).toEqual(ticks);
    expect(anchorText(e)).toBe(anchor);
  });

  it('names the zero tick as the surface', () => {
    expect(heightTicks(-3).map(tickText)).toEqual(['-3 m', '-2 m', '-1 m', '0 m · surface']);
  });
});
