import { afterEach, describe, expect, it } from 'vitest';
import { bringDelta, findScroller, rowAt, rowWindow } from './windowing';

// 100 rows of 32 px, 2 px apart.
const positions = Float64Array.from({ length: 101 }, (_, i) => i * 34);

describe('the windowed rows', () => {
  it.each([
    ['above the list: the first 10', -500, -100, { debut: 0, fin: 10, premierVisible: 0 }],
    ['below the list: the last 10', 5000, 5400, { debut: 90, fin: 100, premierVisible: 99 }],
    ['at the top: overscan below only', 0, 340, { debut: 0, fin: 21, premierVisible: 0 }],
    ['in the middle: 10 on each side', 1700, 2040, { debut: 40, fin: 71, premierVisible: 50 }],
    ['at the end: overscan above only', 3060, 3400, { debut: 80, fin: 100, premierVisible: 90 }],
  ])('%s', (_name, top, bottom, expected) => {
    expect(rowWindow(positions, 100, top, bottom)).toEqual(expected);
  });

  it('takes the first visible row 32 px under the span top, and finds rows on their gaps', () => {
    expect(rowWindow(positions, 100, 20, 400).premierVisible).toBe(1);
    expect([rowAt(positions, 100, 33), rowAt(positions, 100, 34), rowAt(positions, 100, 0)]).toEqual([0, 1, 0]);
  });

  it.each([
    ['already between the margins', 200, 232, 0],
    ['under the top margin: up to it', 20, 52, -14],
    ['under the bulk bar: down past it', 560, 592, 72],
    ['taller than the room: its top wins', 10, 700, -24],
  ])('brings a row in view, %s', (_name, top, bottom, delta) => {
    expect(bringDelta(top, bottom, 0, 600, 34, 80)).toBe(delta);
  });
});

describe('the scroller', () => {
  afterEach(() => (document.body.innerHTML = ''));
  it('is the nearest panel body, else an overflowing ancestor, else the window', () => {
    document.body.innerHTML =
      '<div class="panel-body"><div style="overflow-y:auto" id="inner"><ul id="a"></ul></div></div><div style="overflow-y:scroll" id="s"><ul id="b"></ul></div><ul id="c"></ul>';
    expect(findScroller(document.getElementById('a'))).toBe(document.querySelector('.panel-body'));
    expect(findScroller(document.getElementById('b'))).toBe(document.getElementById('s'));
    expect(findScroller(document.getElementById('c'))).toBe(window);
  });
});
